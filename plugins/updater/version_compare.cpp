#include "plugins/updater/version_compare.h"

#include <cctype>
#include <optional>
#include <string>

namespace zephra::plugins::updater {
namespace {

struct Part {
    bool number = false;
    std::string_view text;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

class Parts {
public:
    explicit Parts(std::string_view text) : text_(text) {}

    std::optional<Part> next() {
        while (pos_ < text_.size() && !isDigit(text_[pos_]) && !isLetter(text_[pos_])) ++pos_;
        if (pos_ >= text_.size()) return std::nullopt;
        const bool number = isDigit(text_[pos_]);
        const std::size_t start = pos_;
        while (pos_ < text_.size() && (number ? isDigit(text_[pos_]) : isLetter(text_[pos_]))) ++pos_;
        return Part{number, text_.substr(start, pos_ - start)};
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

int sign(int value) { return (value > 0) - (value < 0); }

// Numbers of any length: no overflow on "20240101000000000000".
int compareNumbers(std::string_view a, std::string_view b) {
    while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return sign(a.compare(b));
}

bool isZero(std::string_view number) { return number.find_first_not_of('0') == std::string_view::npos; }

// `present` against a part the other side lacks.
int compareWithMissing(const Part& present) {
    if (!present.number) return -1;
    return isZero(present.text) ? 0 : 1;
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
    Parts left(a), right(b);
    for (;;) {
        auto l = left.next();
        auto r = right.next();
        if (!l && !r) return 0;
        int order = 0;
        if (l && !r) {
            order = compareWithMissing(*l);
        } else if (!l && r) {
            order = -compareWithMissing(*r);
        } else if (l->number && r->number) {
            order = compareNumbers(l->text, r->text);
        } else if (!l->number && !r->number) {
            order = sign(l->text.compare(r->text));
        } else {
            // "1.0.1" is newer than "1.0beta".
            order = l->number ? 1 : -1;
        }
        if (order != 0) return order;
    }
}

}  // namespace zephra::plugins::updater
