#pragma once

#include <cstddef>
#include <string_view>

namespace pigmavel::cli {

// How the fields of a line are separated.
enum class Separator {
    Tab,    // every tab ends a field: "a<TAB><TAB>b" has three, "" has one (empty)
    Blanks, // a field is a run of anything but spaces and tabs: " a  b " has two, "" none
};

// Reads the fields of a text one at a time and stores none, so that a line of millions of
// fields costs no more than its own bytes. Byte by byte: a typed line is short, and one pass
// costs less than a search per field.
class FieldReader {
public:
    FieldReader(std::string_view text, Separator separator) : text_(text), separator_(separator) {}

    // Sets `field` to the next field and returns true, or returns false with `field` empty
    // when no field remains.
    bool Next(std::string_view& field) {
        field = {};
        if (separator_ == Separator::Tab) {
            if (at_ > text_.size()) {
                return false; // past the last field, which ended the text
            }
            const std::size_t start = at_;
            while (at_ < text_.size() && text_[at_] != '\t') {
                ++at_;
            }
            field = text_.substr(start, at_ - start);
            ++at_; // past the tab, or past the end once the last field is read
            return true;
        }
        const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
        while (at_ < text_.size() && isBlank(text_[at_])) {
            ++at_;
        }
        if (at_ == text_.size()) {
            return false;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && !isBlank(text_[at_])) {
            ++at_;
        }
        field = text_.substr(start, at_ - start);
        return true;
    }

private:
    std::string_view text_;
    Separator separator_;
    std::size_t at_ = 0;
};

// The first N fields of a text, and how many it has in all: the rest are counted, not stored.
template <std::size_t N> struct FirstFields {
    std::string_view field[N];
    std::size_t count = 0;
};

template <std::size_t N> FirstFields<N> SplitFields(std::string_view text, Separator separator) {
    FirstFields<N> fields;
    FieldReader reader(text, separator);
    for (std::string_view field; reader.Next(field); ++fields.count) {
        if (fields.count < N) {
            fields.field[fields.count] = field;
        }
    }
    return fields;
}

} // namespace pigmavel::cli
