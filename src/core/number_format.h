// The six-significant-digit number format of the camera-capture text and the developer title:
// fixed form for decimal exponents -1..5 with trailing zeros dropped but the point kept ("1.",
// "0.5", "123456"), else exponent form with a three-digit exponent ("1.75e-002", "5.e-002").
#pragma once
#include <string>

std::string FormatNumber(double value);
