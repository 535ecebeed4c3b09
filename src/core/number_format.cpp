// Six significant digits, rounded once (by printf's %e) so the exponent that picks the form is
// the exponent of the rounded value (999999.6 is "1.e+006", not "1000000.").
#include "core/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void DropTrailingZeros(std::string& s)
{
    if (s.find('.') == std::string::npos) return;
    while (!s.empty() && s.back() == '0') s.pop_back();
}

}  // namespace

std::string FormatNumber(double value)
{
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0.0) return "0.";  // zero counts as exponent -1; -0 prints as 0 too

    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5e", value);  // [-]d.ddddde[+-]xx, rounded to 6 digits
    std::string text = buf;
    const std::size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);

    if (exponent < -1 || exponent > 5) {
        std::string mantissa = text.substr(0, e);
        DropTrailingZeros(mantissa);
        std::snprintf(buf, sizeof buf, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return mantissa + buf;
    }
    std::snprintf(buf, sizeof buf, "%.*f", 5 - exponent, value);
    text = buf;
    DropTrailingZeros(text);
    return text;
}
