// stand-in until the real module lands: the transducer menus and feature
// handlers. Every handler does nothing but the lower-range ones, whose range
// the depth search relies on.
#include <cstring>

#include "s_transducer.h"
#include "sonar_neighbours.h"

namespace {

// The lower-range handlers set the transducer's greatest range.
void s_vRange(BOOLEAN bEnable, float fMetres)
{
    S_TRANSDUCER_vSetMaximumDepthRangeMetres(bEnable != FALSE ? fMetres : 100.0f);
}

void s_vHandler(const char *pcName, BOOLEAN bEnable)
{
    static constexpr struct { const char *pcName; float fMetres; } kRanges[] = {
        {"vMenuLowerRange3500ft", 1000.0f}, {"vMenuLowerRange1875ft", 625.0f},
        {"vMenuLowerRange1000ft", 330.0f}, {"vMenuLowerRange240ft", 75.0f}};
    for (const auto &range : kRanges) {
        if (std::strcmp(range.pcName, pcName) == 0) {
            s_vRange(bEnable, range.fMetres);
        }
    }
}

} // namespace

#define STANDIN_HANDLER(name) \
    void name(const BOOLEAN bEnable) { s_vHandler(#name, bEnable); }
TRANSDUCER_FEATURE_HANDLERS(STANDIN_HANDLER)
#undef STANDIN_HANDLER

void vTransducerSelectMenu(const BOOLEAN) {}
void vMenuDIFrequency(U32) {}
void vMenuSIFrequency(U32) {}
void S_TRANSDUCER_vUpdateBeamSelect(U32) {}
void S_TRANSDUCER_vUpdateVozirFreqMenu() {}
void S_TRANSDUCER_vRegisterSonarTab(BOOLEAN) {}
void S_TRANSDUCER_vRegisterExpressMenus() {}
void S_TRANSDUCER_vConeAngleHotItem(BOOLEAN) {}

