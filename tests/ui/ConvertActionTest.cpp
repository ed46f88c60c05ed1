/*
 * Checks the convert button's logic without a real window: ConvertAction runs against a FakeForm
 * that holds the six texts, paints into a bitmap and logs the calls it receives. The fixture runs
 * FormCreate before each test; a test then types three amounts, clicks, and compares texts, pixels
 * and the order of calls. Failures arrive as exceptions, which Click turns into the message text.
 * The decimal separator is global state shared between tests, so the fixture sets and restores it.
 */
#include "ui/ConvertAction.hpp"
#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"
#include "ui/SwatchBitmap.hpp"

#include "support/RowName.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace pigmavel {
namespace {

// A window without a window: six texts, a swatch bitmap, and a log of what the handlers did.
class FakeForm : public FormOperations {
public:
    std::array<std::string, 6> fields;
    SwatchBitmap swatch{70, 70};
    // Mutable because FieldText is const yet must log its read.
    mutable std::vector<std::string> log;

    std::string FieldText(EditField field) const override {
        log.push_back("read " + Name(field));
        return fields[Index(field)];
    }
    void SetFieldText(EditField field, std::string_view text) override {
        log.push_back("write " + Name(field));
        fields[Index(field)] = text;
    }
    void SetSwatchBrushColor(TColor color) override {
        log.push_back("brush");
        swatch.SetBrushColor(color);
    }
    void DrawSwatchRectangle(int left, int top, int right, int bottom) override {
        log.push_back("draw");
        swatch.Rectangle(left, top, right, bottom);
    }

    // Relies on EditField counting from 0 in field order, so index 0 is logged as Edit1 and the
    // outputs are 3 to 5.
    static std::size_t Index(EditField field) { return static_cast<std::size_t>(field); }
    static std::string Name(EditField field) { return "Edit" + std::to_string(Index(field) + 1); }
};

class ConvertActionTest : public testing::Test {
protected:
    void SetUp() override {
        // A comma first, so that a test can see FormCreate replace it with a dot.
        DecimalSeparator = ',';
        action.FormCreate();
        form.log.clear();
    }
    void TearDown() override { DecimalSeparator = '.'; }

    void Type(const std::string& red, const std::string& yellow, const std::string& blue) {
        form.fields[0] = red;
        form.fields[1] = yellow;
        form.fields[2] = blue;
    }
    std::array<std::string, 3> Outputs() const {
        return {form.fields[3], form.fields[4], form.fields[5]};
    }
    // The message the user reads for the click, or "" when it succeeded.
    std::string Click() {
        try {
            action.Button1Click();
            return "";
        } catch (const Exception& e) {
            return ErrorBoxText(e.Message());
        }
    }

    // Declared before action, which is given a reference to it: members are built in this order
    // and destroyed in reverse.
    FakeForm form;
    ConvertAction action{form};
};

TEST_F(ConvertActionTest, FormCreateSetsSeparatorAndDrawsEmptySwatch) {
    EXPECT_EQ(DecimalSeparator, '.');
    EXPECT_EQ(form.swatch.Pixel(34, 34), 0xFFFFFFu);
    EXPECT_EQ(form.swatch.Pixel(0, 0), 0x000000u);
    EXPECT_EQ(form.swatch.Pixel(69, 69), 0xFFFFFFu);
    for (const auto& text : form.fields) {
        EXPECT_EQ(text, "");
    }
}

TEST_F(ConvertActionTest, ClickReadsInOrderThenDrawsThenWrites) {
    Type("0.5", "0.5", "0.5");
    EXPECT_EQ(Click(), "");
    EXPECT_EQ(Outputs(), (std::array<std::string, 3>{"155", "116", "73"}));
    EXPECT_EQ(form.swatch.Pixel(34, 34), MakeColor(155, 116, 73));
    EXPECT_EQ(form.swatch.Pixel(68, 0), 0x000000u);
    // The three reads come before any drawing, and the drawing before the writes, so a bad amount
    // can stop the click with nothing changed.
    const std::vector<std::string> order = {"read Edit1",  "read Edit2", "read Edit3",
                                            "brush",       "draw",       "write Edit4",
                                            "write Edit5", "write Edit6"};
    EXPECT_EQ(form.log, order);
}

TEST_F(ConvertActionTest, BytesAreWrittenWithoutLeadingZeros) {
    Type("1", "0.5", "0");
    EXPECT_EQ(Click(), "");
    EXPECT_EQ(Outputs(), (std::array<std::string, 3>{"255", "64", "0"}));
}

// One failing click: the amounts, the message expected, and the reads made up to the failure.
// Three reads mean that the texts parsed and the arithmetic failed.
struct FailedClick {
    const char* name;
    std::string red, yellow, blue;
    std::string message;
    std::vector<std::string> reads;
};

// The last two rows differ in where the numbers give out. By ReferenceStep's formula the weight is
// about -2e6 for 100 and -2e15 for 1e5. With corner differences near one, three blends reach a
// size of about 8e18 for 100, which fits a float but exceeds int64 once multiplied by 255, and
// about 8e45 for 1e5, beyond the float range.
const FailedClick kFailedClicks[] = {
    {"CommaIsNotTheSeparator",
     "0,5",
     "0.5",
     "0.5",
     "'0,5' is not a valid floating point value.",
     {"read Edit1"}},
    {"EmptyField", "", "0", "0", "'' is not a valid floating point value.", {"read Edit1"}},
    {"TabIsKeptInMessage",
     "0",
     "\t0.5",
     "0",
     "'\t0.5' is not a valid floating point value.",
     {"read Edit1", "read Edit2"}},
    // Only the first error is reported: the y is never read.
    {"FirstErrorOnly",
     "0.5",
     "x",
     "y",
     "'x' is not a valid floating point value.",
     {"read Edit1", "read Edit2"}},
    // The overflow when Edit1 is stored ends the click before the junk in Edit2 is read.
    {"OverflowBeforeLaterFields", "1e400", "junk", "", "Floating point overflow.", {"read Edit1"}},
    {"InvalidOperation",
     "100",
     "100",
     "100",
     "Invalid floating point operation.",
     {"read Edit1", "read Edit2", "read Edit3"}},
    {"ModelOverflow",
     "1e5",
     "1e5",
     "1e5",
     "Floating point overflow.",
     {"read Edit1", "read Edit2", "read Edit3"}},
};

class ConvertActionFailure : public ConvertActionTest,
                             public testing::WithParamInterface<FailedClick> {};

TEST_P(ConvertActionFailure, ShowsOneMessageAndChangesNothing) {
    Type("0.5", "0.5", "0.5");
    ASSERT_EQ(Click(), "");
    // The typed text tells an untouched field from one rewritten with the same 116 as the click
    // before.
    form.fields[4] = "typed by the user";
    form.log.clear();

    const FailedClick& c = GetParam();
    Type(c.red, c.yellow, c.blue);
    EXPECT_EQ(Click(), c.message);
    EXPECT_EQ(form.log, c.reads); // no brush, no drawing, no writes
    EXPECT_EQ(Outputs(), (std::array<std::string, 3>{"155", "typed by the user", "73"}));
    EXPECT_EQ(form.swatch.Pixel(34, 34), MakeColor(155, 116, 73));

    // The next click computes normally and replaces what the user typed.
    Type("0", "0", "0");
    EXPECT_EQ(Click(), "");
    EXPECT_EQ(Outputs(), (std::array<std::string, 3>{"255", "255", "255"}));
}

INSTANTIATE_TEST_SUITE_P(Errors, ConvertActionFailure, testing::ValuesIn(kFailedClicks),
                         test::RowName());

TEST_F(ConvertActionTest, FailureBeforeAnySuccessKeepsStartState) {
    // No click has succeeded yet, so the state to keep is FormCreate's: empty outputs and a white
    // fill.
    Type("x", "0", "0");
    EXPECT_EQ(Click(), "'x' is not a valid floating point value.");
    EXPECT_EQ(Outputs(), (std::array<std::string, 3>{"", "", ""}));
    EXPECT_EQ(form.swatch.Pixel(34, 34), 0xFFFFFFu);
}

} // namespace
} // namespace pigmavel
