#pragma once

#include <span>
#include <string_view>

// The model cards compiled into the program: a generic model of each kind the netlist's
// D, Q, M and J records name, and cards for a few common parts under their own names.
namespace tw {

// The generic models' names. Stable: netlists and users' own decks refer to them.
namespace generic_model {
inline constexpr std::string_view kDiode = "TW_D";      // silicon small-signal diode
inline constexpr std::string_view kLed = "TW_LED";      // red indicator LED
inline constexpr std::string_view kZener = "TW_ZENER";  // 5.1 V Zener
inline constexpr std::string_view kSchottky = "TW_SCHOTTKY";
inline constexpr std::string_view kNpn = "TW_NPN";
inline constexpr std::string_view kPnp = "TW_PNP";
inline constexpr std::string_view kNmos = "TW_NMOS";  // n-channel enhancement MOSFET
inline constexpr std::string_view kPmos = "TW_PMOS";  // p-channel enhancement MOSFET
inline constexpr std::string_view kNjf = "TW_NJF";    // n-channel JFET
inline constexpr std::string_view kPjf = "TW_PJF";    // p-channel JFET
}  // namespace generic_model

struct ShippedCard {
  std::string_view name;  // as the card writes it
  std::string_view type;  // the SPICE model type: D, NPN, PNP, NMOS, PMOS, NJF, PJF
  // The card's lines, each ended by CR LF: a comment naming the source of its values, then
  // the .model line.
  std::string_view text;
};

// Every shipped card: the ten generic ones first, in the order above.
std::span<const ShippedCard> ShippedCards();

// The ideal op-amps' subcircuits, which bare op-amp symbols call: a comment saying what
// each is, then the .subckt ... .ends lines, each ended by CR LF.
struct ShippedSubcircuit {
  std::string_view name;
  std::string_view text;
};
std::span<const ShippedSubcircuit> ShippedSubcircuits();

}  // namespace tw
