/*
 * Builds the text of a particle property list from a fixed table of settings, where the item's
 * style picks one of two values for the settings that differ. The table is then printed as key and
 * number pairs in table order, and the texture name from the item's arguments is added last.
 * Nothing is written to disk here; the caller gets the bytes.
 */
#include "Particles.h"

namespace artgen {

std::vector<unsigned char> makeParticles(const ManifestItem& item, std::string& error) {
    const std::string style = item.arg("style");
    const bool burst = style == "burst";
    // Unknown styles are turned away before the table is built, so below this point a false burst
    // means exactly "fullscreen". The empty result lets the caller tell failure from success,
    // since a finished list has at least its header.
    if (!burst && style != "fullscreen") {
        error = "unknown particle style '" + style + "'";
        return {};
    }
    // A star burst for a token reaching home; a slow fall of stars across the screen.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"angle", burst ? "90" : "270"},          {"angleVariance", burst ? "360" : "15"},
        {"blendFuncDestination", "1"},            {"blendFuncSource", "770"},
        {"duration", burst ? "0.6" : "-1"},       {"emitterType", "0"},
        {"finishColorAlpha", "0"},                {"finishColorBlue", "0.2"},
        {"finishColorGreen", "0.8"},              {"finishColorRed", "1"},
        {"finishColorVarianceAlpha", "0"},        {"finishColorVarianceBlue", "0"},
        {"finishColorVarianceGreen", "0"},        {"finishColorVarianceRed", "0"},
        {"finishParticleSize", burst ? "8" : "12"}, {"finishParticleSizeVariance", "4"},
        {"gravityx", "0"},                        {"gravityy", burst ? "-300" : "-40"},
        {"maxParticles", burst ? "80" : "60"},    {"maxRadius", "0"},
        {"maxRadiusVariance", "0"},               {"minRadius", "0"},
        {"particleLifespan", burst ? "0.9" : "5"}, {"particleLifespanVariance", burst ? "0.3" : "1"},
        {"radialAccelVariance", "0"},             {"radialAcceleration", "0"},
        {"rotatePerSecond", "0"},                 {"rotatePerSecondVariance", "0"},
        {"rotationEnd", "360"},                   {"rotationEndVariance", "90"},
        {"rotationStart", "0"},                   {"rotationStartVariance", "90"},
        {"sourcePositionVariancex", burst ? "10" : "320"}, {"sourcePositionVariancey", burst ? "10" : "0"},
        {"sourcePositionx", "0"},                 {"sourcePositiony", burst ? "0" : "600"},
        {"speed", burst ? "260" : "60"},          {"speedVariance", burst ? "120" : "30"},
        {"startColorAlpha", "1"},                 {"startColorBlue", "0.6"},
        {"startColorGreen", "1"},                 {"startColorRed", "1"},
        {"startColorVarianceAlpha", "0"},         {"startColorVarianceBlue", "0.4"},
        {"startColorVarianceGreen", "0.2"},       {"startColorVarianceRed", "0"},
        {"startParticleSize", burst ? "30" : "22"}, {"startParticleSizeVariance", "10"},
        {"tangentialAccelVariance", "0"},         {"tangentialAcceleration", "0"},
    };
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // The values are kept as text and copied unchanged, so "0.6" comes out as 0.6 with no rounding
    // or locale effect.
    for (const auto& [key, value] : values) {
        // The element type follows from the key, not from the look of the number: angle "90" has
        // no decimal point but is still written as real, while maxParticles "80" becomes integer.
        // A new whole-number setting has to be added to this list of keys.
        const bool integer = value.find('.') == std::string::npos &&
                             (key == "blendFuncDestination" || key == "blendFuncSource" || key == "emitterType" ||
                              key == "maxParticles");
        xml += "\t<key>" + key + "</key>\n\t<" + (integer ? "integer" : "real") + ">" + value + "</" +
               (integer ? "integer" : "real") + ">\n";
    }
    // Without a texture argument the string element stays empty and no error is set.
    xml += "\t<key>textureFileName</key>\n\t<string>" + item.arg("texture") + "</string>\n</dict>\n</plist>\n";
    return std::vector<unsigned char>(xml.begin(), xml.end());
}

}  // namespace artgen
