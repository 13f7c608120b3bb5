#include "output/shipped_models.h"

#include <array>

// Each card's first line says where its values come from. Where a part's published model
// was used, its parameters are kept as published (those ngspice reads); where only a
// datasheet was, the few parameters named were chosen to meet its typical values, and the
// rest are SPICE's defaults. The generic models are the named parts' values, or a fit of
// their own, under a name no part has.
namespace tw {
namespace {

#define TW_1N4148                                                                       \
  "IS=2.682n N=1.836 RS=0.5664 IKF=44.17m XTI=3 EG=1.11 CJO=4p M=0.3333 VJ=0.5 FC=0.5 " \
  "BV=100 IBV=100u TT=11.54n)"
#define TW_2N3904                                                                      \
  "IS=6.734f XTI=3 EG=1.11 VAF=74.03 BF=416.4 NE=1.259 ISE=6.734f IKF=66.78m XTB=1.5 " \
  "BR=0.7371 NC=2 ISC=0 IKR=0 RC=1 CJC=3.638p MJC=0.3085 VJC=0.75 FC=0.5 CJE=4.493p "  \
  "MJE=0.2593 VJE=0.75 TR=239.5n TF=301.2p ITF=0.4 VTF=4 XTF=2 RB=10)"
#define TW_2N3906                                                                            \
  "IS=1.41f XTI=3 EG=1.11 VAF=18.7 BF=180.7 NE=1.5 ISE=0 IKF=80m XTB=1.5 BR=4.977 NC=2 "     \
  "ISC=0 IKR=0 RC=2.5 CJC=9.728p MJC=0.5776 VJC=0.75 FC=0.5 CJE=8.063p MJE=0.3677 VJE=0.75 " \
  "TR=33.42n TF=179.3p ITF=0.4 VTF=4 XTF=6 RB=10)"
// RDS(on) = 1 / (KP (VGS - VTO)) in the linear region, with W = L.
#define TW_2N7000 "LEVEL=1 VTO=2.1 KP=0.105 CBD=7p)"

constexpr std::array kCards{
    ShippedCard{"TW_D", "D",
                "* TW_D: generic silicon diode; the 1N4148's values (PSpice evaluation "
                "library, D1N4148)\r\n"
                ".model TW_D D(" TW_1N4148 "\r\n"},
    ShippedCard{"TW_LED", "D",
                "* TW_LED: generic red LED; N and RS chosen, IS fitted to a red indicator "
                "LED's datasheet typical (Vishay TLHR5400: VF 2.0 V at 20 mA), BV its 5 V "
                "reverse rating\r\n"
                ".model TW_LED D(IS=7e-19 N=2 RS=2 BV=5 IBV=10u)\r\n"},
    ShippedCard{"TW_ZENER", "D",
                "* TW_ZENER: generic 5.1 V Zener; BV and IBV from the 1N4733A datasheet "
                "(Vishay: VZ 5.1 V at IZT 49 mA), forward values the 1N4148's\r\n"
                ".model TW_ZENER D(IS=2.682n N=1.836 RS=0.5664 BV=5.1 IBV=49m)\r\n"},
    ShippedCard{"TW_SCHOTTKY", "D",
                "* TW_SCHOTTKY: generic Schottky; IS, N and RS chosen to meet the onsemi "
                "1N5817 datasheet (VF at most 0.45 V at 1 A and 0.75 V at 3 A, VRRM 20 V)\r\n"
                ".model TW_SCHOTTKY D(IS=31.7u N=1.373 RS=0.051 EG=0.69 XTI=2 BV=20 "
                "IBV=1m)\r\n"},
    ShippedCard{"TW_NPN", "NPN",
                "* TW_NPN: generic NPN; the 2N3904's values (PSpice evaluation library, "
                "Q2N3904)\r\n"
                ".model TW_NPN NPN(" TW_2N3904 "\r\n"},
    ShippedCard{"TW_PNP", "PNP",
                "* TW_PNP: generic PNP; the 2N3906's values (PSpice evaluation library, "
                "Q2N3906)\r\n"
                ".model TW_PNP PNP(" TW_2N3906 "\r\n"},
    ShippedCard{"TW_NMOS", "NMOS",
                "* TW_NMOS: generic n-channel enhancement MOSFET; the 2N7000's level-1 fit "
                "(see 2N7000)\r\n"
                ".model TW_NMOS NMOS(" TW_2N7000 "\r\n"},
    ShippedCard{"TW_PMOS", "PMOS",
                "* TW_PMOS: generic p-channel enhancement MOSFET; level-1 fit to the Diodes "
                "Inc. (Zetex) BS250P datasheet: VGS(th) -1 to -3.5 V (VTO mid-range), RDS(on) "
                "14 ohm at VGS -10 V (its limit)\r\n"
                ".model TW_PMOS PMOS(LEVEL=1 VTO=-2.25 KP=9.2m)\r\n"},
    ShippedCard{"TW_NJF", "NJF",
                "* TW_NJF: generic n-channel JFET; the 2N3819's values (PSpice evaluation "
                "library, J2N3819)\r\n"
                ".model TW_NJF NJF(BETA=1.304m BETATCE=-0.5 RD=1 RS=1 LAMBDA=2.25m VTO=-3 "
                "VTOTC=-2.5m IS=33.57f CGD=1.6p M=0.3622 PB=1 FC=0.5 CGS=2.414p)\r\n"},
    ShippedCard{"TW_PJF", "PJF",
                "* TW_PJF: generic p-channel JFET; fit to mid-range values of the onsemi "
                "2N5460 datasheet (IDSS 1 to 5 mA, VGS(off) 0.75 to 6 V): IDSS 2.5 mA at "
                "VGS(off) 2.5 V\r\n"
                ".model TW_PJF PJF(BETA=0.4m VTO=-2.5 LAMBDA=10m)\r\n"},
    ShippedCard{"1N4148", "D",
                "* 1N4148: small-signal switching diode (PSpice evaluation library, "
                "D1N4148)\r\n"
                ".model 1N4148 D(" TW_1N4148 "\r\n"},
    ShippedCard{"1N4007", "D",
                "* 1N4007: 1 A, 1000 V rectifier (Diodes Incorporated's SPICE model)\r\n"
                ".model 1N4007 D(IS=7.02767n RS=0.0341512 N=1.80803 EG=1.05743 XTI=5 BV=1000 "
                "IBV=5e-08 CJO=1e-11 VJ=0.7 M=0.5 FC=0.5 TT=1e-07)\r\n"},
    ShippedCard{"2N3904", "NPN",
                "* 2N3904: small-signal NPN (PSpice evaluation library, Q2N3904)\r\n"
                ".model 2N3904 NPN(" TW_2N3904 "\r\n"},
    ShippedCard{"2N3906", "PNP",
                "* 2N3906: small-signal PNP (PSpice evaluation library, Q2N3906)\r\n"
                ".model 2N3906 PNP(" TW_2N3906 "\r\n"},
    ShippedCard{"2N7000", "NMOS",
                "* 2N7000: level-1 fit to the onsemi datasheet's typical values: VGS(th) "
                "2.1 V, RDS(on) 1.2 ohm at VGS 10 V, Coss - Crss 7 pF\r\n"
                ".model 2N7000 NMOS(" TW_2N7000 "\r\n"},
    ShippedCard{"BS170", "NMOS",
                "* BS170: level-1 fit to the onsemi datasheet's typical values: VGS(th) "
                "2.1 V, RDS(on) 1.2 ohm at VGS 10 V, Coss - Crss 10 pF\r\n"
                ".model BS170 NMOS(LEVEL=1 VTO=2.1 KP=0.105 CBD=10p)\r\n"},
};

#undef TW_1N4148
#undef TW_2N3904
#undef TW_2N3906
#undef TW_2N7000

// Ideal: a gain of a million, no input current, no output limit; the supply pins draw next
// to nothing but keep their nodes from floating when nothing else reaches them.
constexpr std::array kSubcircuits{
    ShippedSubcircuit{"TW_OPAMP",
                      "* TW_OPAMP: ideal op-amp (in+ in- out): gain 1e6, no input current, no "
                      "output limit\r\n"
                      ".subckt TW_OPAMP inp inn out\r\n"
                      "E1 out 0 inp inn 1e6\r\n"
                      ".ends TW_OPAMP\r\n"},
    ShippedSubcircuit{"TW_OPAMP_SUPPLY",
                      "* TW_OPAMP_SUPPLY: ideal op-amp (in+ in- out V+ V-): gain 1e6, no input "
                      "current, no output limit; the supply pins only tied to ground by 1 GOhm\r\n"
                      ".subckt TW_OPAMP_SUPPLY inp inn out vp vn\r\n"
                      "E1 out 0 inp inn 1e6\r\n"
                      "R1 vp 0 1G\r\n"
                      "R2 vn 0 1G\r\n"
                      ".ends TW_OPAMP_SUPPLY\r\n"},
    ShippedSubcircuit{"TW_OPAMP_DIFF",
                      "* TW_OPAMP_DIFF: ideal op-amp with differential outputs (in+ in- out V+ "
                      "V- out+ out-): out gain 1e6, out+ and out- half of it each way around "
                      "ground; the supply pins only tied to ground by 1 GOhm\r\n"
                      ".subckt TW_OPAMP_DIFF inp inn out vp vn outp outn\r\n"
                      "E1 out 0 inp inn 1e6\r\n"
                      "E2 outp 0 inp inn 5e5\r\n"
                      "E3 outn 0 inn inp 5e5\r\n"
                      "R1 vp 0 1G\r\n"
                      "R2 vn 0 1G\r\n"
                      ".ends TW_OPAMP_DIFF\r\n"},
};

}  // namespace

std::span<const ShippedCard> ShippedCards() { return kCards; }

std::span<const ShippedSubcircuit> ShippedSubcircuits() { return kSubcircuits; }

}  // namespace tw
