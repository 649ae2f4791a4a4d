/*
 * Builds the preload list from three sources: a table of literal names, a table of numbered
 * patterns and the two-number dice names. splashPictureNames() copies the literals first, then
 * walks one index from 1 to 193 and at each step takes the dice names of that colour followed by
 * one name from each pattern that reaches that far. fill() turns a pattern and its numbers into a
 * file name. The tables hold all the data, so a new picture normally means a new table entry and
 * no new code.
 */
#include "home/SplashScreenPictures.h"

#include <iterator>

namespace {

// These names are used letter for letter, so the case must match the file. Numbered pictures that
// the families can't produce belong here too: cookery_0.png is listed because the families start
// at 1, and PA_GameBoard_5_PL.png because it ends in letters.
const char* const kFixedPictures[] = {
    "back.png", "BG_BLACK.png", "blue_button03.png", "button_2player.png", "button_2player1.png",
    "button_3player.png", "button_3player1.png", "button_4player.png", "button_4player1.png",
    "button_5player.png", "button_5player1.png", "button_6player.png", "button_6player1.png",
    "choice_box_2_cover.png", "color_box.png", "color_box1.png", "color_green_selected.png", "dot_green.png",
    "dot_red.png", "DR_Daily_bonus.png", "DR_Doubleup.png", "DR_Doubleup1.png", "dropdownBottom.png",
    "dropdownMid.png", "dropdownTop.png", "Dummy_photo_0.png", "EarnCoin_close.png", "EarnCoin_Get_Spin.png",
    "EarnCoin_Green_Btn.png", "EarnCoin_Green_Panel_Vedio.png", "EarnCoin_Green_Panel.png",
    "EarnCoin_Popup.png", "EarnCoin_Reduce_Time.png", "EarnCoin_Spin_Again.png", "EarnCoin_star.png",
    "EarnCoin_Time_Btn.png", "EarnCoin_Watch_Again.png", "EarnCoin_Watch_Video.png",
    "EarnCoin_Wheel_Of_Coins.png", "EP_Country_popup.png", "EP_done1.png", "EP_done2.png", "EP_earrow.png",
    "EP_Enter_atleast_3_characters.png", "EP_List_Panel.png", "EP_select_profile_picture.png",
    "EP_your_country.png", "facebook_login_text.png", "facebook_login.png", "facebook_logout.png",
    "fbLogin.png", "green_button06.png", "green_button07.png", "green_button08.png", "green_checkmark.png",
    "grey_sliderHorizontal.png", "GU_later.png", "GU_now.png", "GU_popup.png", "GU_update_available.png",
    "GU_what_s_new.png", "home.png", "IF_Popup_1.png", "IF_Popup_invite.png", "IF_Popup.png", "JP_add.png",
    "JP_entry_amount_bg.png", "JP_man.png", "JP_photo_fream.png", "JP_photo_fream1.png", "JP_random.png",
    "JP_real_time.png", "JP_time_popup.png", "JP_woman.png", "KeyBackNotAllowed.png", "line_2player.png",
    "line_3player.png", "line_4player.png", "line_5player.png", "line_6player.png", "lobby_minus.png",
    "lobby_pluse.png", "lobby_popup.png", "loser.png", "lost_game_popup.png", "LV_C_color_box.png",
    "LV_Play.png", "massge_btn_screen.png", "massge_btn_screen1.png", "menu.png", "MessageBox.png",
    "MN_Back.png", "MN_bg_1.png", "MN_bg_2.png", "MN_bg1_1.png", "MN_bg1_2.png", "MN_btn_panel.png",
    "MN_coins_panel.png", "MN_Coming_Soon.png", "MN_Countinue.png", "MN_fb_like.png", "MN_Flag_Border_1.png",
    "MN_Flag_Border_2.png", "MN_Flag_Border_3.png", "MN_invite_friend.png", "MN_light.png",
    "MN_Loading_bg.png", "MN_ludo.png", "MN_media1.png", "MN_media2.png", "MN_more_coins.png",
    "MN_name_panel.png", "MN_online.png", "MN_profile_photo.png", "MN_profile_photo1.png",
    "MN_progress_bar_1.png", "MN_progress_bar_2.png", "MN_rate.png", "MN_red.png", "MN_setting.png",
    "MN_share.png", "MN_snack.png", "MN_star.png", "NEC_getmorecoin.png", "NEC_playotherroom.png",
    "NEC_Popup.png", "NetworkError.png", "NetworkError1.png", "ok.png", "Online_box.png", "or.png",
    "PA_GameBoard_Snack_1.png", "PA_GameBoard.png", "PA_Panel_Multy.png", "photo_fream.png", "photo_man.png",
    "photo_woman.png", "playAsGuest.png", "player_name_editbox.png", "player_name_editbox1.png",
    "PopUp_BG.png", "popup_multy_1.png", "popup_multy_2.png", "profile_photo.png", "PS_edit_profile.png",
    "PS_ludo.png", "PS_name.png", "PS_online.png", "PS_player_photo_back.png", "PS_player_photo.png",
    "PS_popup.png", "PS_progress_bar_green.png", "PS_progress_bar.png", "PS_snake_and_ladder.png",
    "PS_star.png", "PS_Statistics.png", "red_button04.png", "red_button05.png", "red_circle.png",
    "removeplayer_black_box.png", "removeplayer_box.png", "removeplayer_btn.png", "removeplayer_closed.png",
    "removeplayer_no.png", "removeplayer_panel_1.png", "removeplayer_panel_2.png", "removeplayer_yes.png",
    "retry.png", "RP_Back_Panel.png", "RP_BG.png", "RP_Contect.png", "RP_Rate_Us.png", "RP_Rate.png",
    "RP_Star_Off.png", "RP_Star_On.png", "S_Close.png", "S_popup.png", "Select_Lobby.png",
    "Select_Player.png", "Select_Your_Color.png", "selected_frame.png", "setting_1.png", "setting_2.png",
    "setting_3.png", "setting_4.png", "Setting_3_off.png", "setting_ads.png", "setting_like.png",
    "setting_massage.png", "setting_moregames.png", "setting_music_off.png", "setting_music_on.png",
    "setting_privacy&Terms.png", "setting_rules.png", "setting_sound_off.png", "setting_sound_on.png",
    "setting_support_Email.png", "shop_btn.png", "shop_coin_price.png", "shop_coin_price1.png",
    "shop_diamond_btn.png", "shop_main_panel.png", "shop_popup.png", "shop_star.png", "spin_wheel_btn.png",
    "spin_wheel_main_earrow.png", "spin_wheel_main.png", "spin_wheel_spin_earrow.png",
    "spin_wheel_wheel.png", "star_lighting.png", "text_login.png", "timer_green.png", "timer_red.png",
    "UI_back.png", "win_box.png", "win_coin_box.png", "winner.png", "cookery_0.png", "PA_GameBoard_5_PL.png",
    "PA_GameBoard_6_PL.png",
};

// A numbered family and the last index the preload walks it to.
struct PictureFamily {
    // Holds one "%d", which takes the index without padding: "MN_spiner0%d.png" at index 3 gives
    // MN_spiner03.png.
    const char* pattern;
    // Inclusive, and counted from 1: a last of 4 gives the four files 1 to 4. Raising it above
    // kLastIndex adds nothing unless that constant is raised as well.
    int last;
};

// In loading order within one index.
const PictureFamily kFamilies[] = {
    {"LV_C_Color1_%d.png", 4},   {"LV_C_Color2_%d.png", 4},    {"MN_Loading_%d.png", 4},
    {"MN_spiner0%d.png", 4},     {"PA_Char_4_%d.png", 4},      {"PA_GameBoard_4_%d.png", 4},
    {"PA_Multy_Char_4_%d.png", 4}, {"PA_Panel_%d.png", 4},
    {"PA_Char_5_%d.png", 5},     {"PA_GameBoard_5_%d.png", 5},
    {"cookery_%d.png", 6},       {"Dice_%d.png", 6},           {"name_plate_6_%d.png", 6},
    {"PA_Char_6_%d.png", 6},     {"PA_GameBoard_6_%d.png", 6},
    {"_sp_taj_%d.png", 7},       {"MN_GameType_1_%d.png", 7},
    {"MN_Title_1_%d.png", 8},
    {"Dice_Run_%d.png", 9},      {"MN_GameType_3_%d.png", 9},
    {"MN_more_coins_%d.png", 12}, {"S_rules_%d.png", 12},
    {"MN_GameType_2_%d.png", 13},
    {"MN_Coin_Animation_%d.png", 18}, {"MN_Title_2_%d.png", 18}, {"Shop_Coin_Animation_%d.png", 18},
    {"setting_back_part_%d.png", 26},
    {"Charcter_use_%d.png", 38},
    {"setting_back_part_1_%d.png", 41},
    {"MN_Flag_%d.png", 193},     {"MN_Flag_name_%d.png", 193},
};
// Must be at least the largest last in kFamilies, because the walk stops here and higher numbers
// would be dropped without a message. The two flag families set the present value.
constexpr int kLastIndex = 193;
// The two-number dice families: faces "Dice_<colour>_<face>.png" and rolling frames
// "Dice_Run_<colour>_<frame>.png", interleaved frame by frame for each colour.
constexpr int kDiceColours = 6;
// Must not exceed kDiceRunFrames: the faces are added inside the loop over the rolling frames, so
// a seventh to ninth face would fit but a tenth would never be reached.
constexpr int kDiceFaces = 6;
constexpr int kDiceRunFrames = 9;

// Replaces each "%d" in turn; never used as a printf format.
std::string fill(const std::string& pattern, int first, int second = 0) {
    // For example "Dice_Run_%d_%d.png" with 2 and 7 gives Dice_Run_2_7.png. A pattern with a
    // single "%d" uses only the first number, which is why the second has a default.
    std::string out;
    int filled = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // At the last character compare() looks at the one character left, so it finds no match
        // and doesn't read past the end.
        if (pattern.compare(i, 2, "%d") == 0) {
            out += std::to_string(filled++ == 0 ? first : second);
            // Steps over the "d"; the loop's own ++i has only the "%" to pass.
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> splashPictureNames() {
    std::vector<std::string> names(std::begin(kFixedPictures), std::end(kFixedPictures));
    // Index 1 yields 46 names: 15 for the first dice colour and one from each of the 31 families.
    // From 42 on, only the two flag families are left.
    for (int i = 1; i <= kLastIndex; ++i) {
        if (i <= kDiceColours) {
            for (int j = 1; j <= kDiceRunFrames; ++j) {
                // Colour 1 gives Dice_1_1, Dice_Run_1_1, Dice_1_2, Dice_Run_1_2 and so on. After
                // face 6 only the rolling frames 7 to 9 follow, so a colour has 6 + 9 = 15 names.
                if (j <= kDiceFaces) names.push_back(fill("Dice_%d_%d.png", i, j));
                names.push_back(fill("Dice_Run_%d_%d.png", i, j));
            }
        }
        // At index 5 the families ending at 4 are skipped and the other 23 each add a name, in
        // table order.
        for (const PictureFamily& family : kFamilies)
            if (family.last >= i) names.push_back(fill(family.pattern, i));
    }
    return names;
}
