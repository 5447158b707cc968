/*
 * Decides whether the process goes on starting, and answers other instances that ask what kind of
 * instance this one is. The steps run in a fixed order, and an early answer skips the later ones.
 */
#include "shell/startup.h"

#include "base/version.h"
#include "base/warningbox.h"

uint32_t answerInstanceQuery(uint32_t wParam, const SRunMode& mode) {
    if (wParam != 0) return 0;
    if (!mode.renderMode) return kInstanceIdNormal;
    return mode.viewerMode ? kInstanceIdViewer : kInstanceIdRender;
}

std::string colorDepthQuestion() {
    std::string text = kDisplayName;
    text +=
        " はパレットモードでの動作には対応していません!\r16bit カラー以上でご使用ください (** "
        "32bit カラーが最適です **)\r\rそれでも起動しますか?";
    return text;
}

int32_t checkStartup(std::span<const std::string> args, int32_t colorBits, SCommandLine& line,
                     SRunMode& mode, platform::SingleInstance& instance) {
    // Asked before parsing, so a refusal leaves line and mode untouched, and render starts get the
    // question too.
    if (colorBits > 0 && colorBits < 15 &&
        askConfirm(colorDepthQuestion(), mbYes | mbNo) != mrYes) {
        return 1;
    }
    parseCommandLine(args, line, mode);
    // Returning before claim() keeps a render process from taking the instance lock.
    if (mode.renderMode) return 0;
    switch (instance.claim()) {
        case platform::InstanceClaim::First:
            return 0;
        case platform::InstanceClaim::Failed:
            return -1;
        case platform::InstanceClaim::Running:
            break;
    }
    return instance.handOver(kInstanceIdNormal, line.files) ? 1 : -2;
}
