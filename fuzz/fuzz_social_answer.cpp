// Profile answers of the social network: any text gives a checked answer or a refusal.
#include <cstdlib>
#include <string>

#include "shell/FacebookBridge.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietHeadless();
    SocialProfileAnswer answer;
    if (readProfileAnswer(std::string(reinterpret_cast<const char*>(data), size), answer) && answer.id.empty()) {
        std::abort();  // an accepted answer always names its user
    }
    isFetchablePictureUrl(answer.pictureUrl);
    return 0;
}
