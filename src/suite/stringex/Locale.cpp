#include "suite/stringex/StringEx.h"

#include <stdexcept>

namespace {

// Read and written on the user-interface thread only, like the rest of the
// dialog's process-wide state.
char g_decimalSeparator = '.';

bool IsUsableSeparator(char c) {
    // A separator that could be part of a number or a unit would make texts
    // ambiguous; such a locale keeps '.' alone.
    return c != 0 && c != '+' && c != '-' && c != ' ' && !(c >= '0' && c <= '9') &&
           !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') &&
           static_cast<unsigned char>(c) < 0x80;
}

} // namespace

void CStringEx::SetLocale(const std::locale& locale) {
    const char separator = std::use_facet<std::numpunct<char>>(locale).decimal_point();
    g_decimalSeparator = IsUsableSeparator(separator) ? separator : '.';
}

void CStringEx::SetLocale(const char* localeName) {
    try {
        SetLocale(std::locale(localeName != nullptr ? localeName : ""));
    } catch (const std::runtime_error&) {
        SetLocale(std::locale::classic());
    }
}

char CStringEx::GetDecimalSeparator() {
    return g_decimalSeparator;
}
