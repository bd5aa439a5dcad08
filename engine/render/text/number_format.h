// Numbers for people: a fixed count of decimals with the decimal separator of the user's number
// format (from the process locale, LC_NUMERIC / LANG), as "3.1" or "3,1". Main thread for the
// locale set-up; formatting itself is safe from any thread.
#pragma once

#include <string>

namespace stagehand {

// formatFixed(3.14159f, 1) gives "3.1" (or "3,1"). Rounds half away from zero; no grouping;
// "NaN", "Infinity" and "-Infinity" for values that are not finite. Decimals are clamped to 0..9.
std::string formatFixed(float value, int decimals);
std::string formatFixed(float value, int decimals, char decimalSeparator);

// The separator in use: read from the environment's locale on first use.
char decimalSeparator();
// Overrides it (tests, a settings screen); '\0' goes back to the locale's.
void setDecimalSeparator(char separator);

}  // namespace stagehand
