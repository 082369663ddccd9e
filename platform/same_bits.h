#pragma once

// Bit-for-bit equality of floating-point numbers, which the display objects use to tell a
// real change from a value set again: a zero's sign counts and a NaN equals itself.

#include <bit>
#include <cstdint>
#include <type_traits>

namespace chartview {

template <class T>
bool sameBits(T a, T b) {
  // Compared as whole numbers in registers: a byte compare through memory makes the compiler
  // store the values and read them back wider, a stall on every line an append moves.
  using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
  static_assert(sizeof(T) == sizeof(Bits));
  return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b);
}

}  // namespace chartview
