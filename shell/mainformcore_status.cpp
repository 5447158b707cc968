/*
 * Passes status text and its part number on to m_status.
 */
#include "shell/mainformcore.h"

#include "shell/statusbarstate.h"

void CMainFormCore::outputStatusText(const std::string& text, int32_t part) {
    m_status->outputStatusText(text, part);
}
