/*
 * Streams JSON without building a tree: every value first calls beforeValue, which writes the
 * comma, newline and indent its place needs. It relies on counts_, with one counter per open
 * bracket, and on afterKey_, which makes a value follow its key on the same line. open pushes a
 * counter; close pops it and puts the bracket on a line of its own only if the container held
 * something, so an empty one prints as {} or []. A newline follows the outermost closing bracket.
 */
#include "tools/JsonWriter.h"

#include <charconv>
#include <ostream>

namespace velundia::cli {

std::string JsonWriter::quoted(std::string_view bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 0x20 || b >= 0x7F) {
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (counts_.empty()) return;
    // The post-increment lets the first value pass without a comma; the second and later ones get
    // one.
    if (counts_.back()++ > 0) out_ << ',';
    out_ << '\n' << std::string(2 * counts_.size(), ' ');
}

void JsonWriter::key(std::string_view name) {
    beforeValue();
    out_ << quoted(name) << ": ";
    afterKey_ = true;
}

void JsonWriter::value(std::string_view text) {
    beforeValue();
    out_ << quoted(text);
}

void JsonWriter::value(int64_t number) {
    beforeValue();
    out_ << number;
}

void JsonWriter::boolean(bool flag) {
    beforeValue();
    out_ << (flag ? "true" : "false");
}

void JsonWriter::null() {
    beforeValue();
    out_ << "null";
}

void JsonWriter::real(double number) {
    char text[64];
    // Converts the number before beforeValue so that the buffer holds the digits ready to write;
    // std::to_chars with fixed and no precision gives the shortest form that reads back, e.g. 0.5
    // as "0.5".
    const auto result = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed);
    beforeValue();
    out_ << std::string_view(text, static_cast<std::size_t>(result.ptr - text));
}

void JsonWriter::open(char bracket) {
    beforeValue();
    out_ << bracket;
    counts_.push_back(0);
}

void JsonWriter::close(char bracket) {
    const int count = counts_.empty() ? 0 : counts_.back();
    if (!counts_.empty()) counts_.pop_back();
    if (count > 0) out_ << '\n' << std::string(2 * counts_.size(), ' ');
    out_ << bracket;
    if (counts_.empty()) out_ << '\n';
}

void JsonWriter::beginObject() { open('{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray() { open('['); }
void JsonWriter::endArray() { close(']'); }

}  // namespace velundia::cli
