// The six-significant-digit format of the camera text and developer title.
#include "core/number_format.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberFormat, FixedAndExponentFormsFollowTheLeadingDigitsExponent)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0175, "1.75e-002"},   {0.05, "5.e-002"},      {1234567.0, "1.23457e+006"},
        {1.0, "1."},             {0.5, "0.5"},           {-2.35, "-2.35"},
        {0.0, "0."},             {-0.0, "0."},           {123456.0, "123456"},
        {0.1, "0.1"},            {0.123456789, "0.123457"}, {99999.94, "99999.9"},
        {999999.6, "1.e+006"},   {0.0999999999, "0.1"},  {0.01, "1.e-002"},
        {-1234567.0, "-1.23457e+006"}, {1e-100, "1.e-100"}, {12.5, "12.5"},
        {-0.2, "-0.2"},          {100.0, "100."},        {3.14159265, "3.14159"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

}  // namespace
