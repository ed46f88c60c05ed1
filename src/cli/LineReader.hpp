#pragma once

#include <cstddef>
#include <cstdlib>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace pigmavel::cli {

// Reading the input failed (an I/O error, not its end).
class ReadError : public std::runtime_error {
public:
    ReadError() : std::runtime_error("cannot read the input") {}
};

// Splits a stream into lines, holding only the unread rest of the current block and the line
// being read: memory stays below about 1.25 times the longest line (plus 64 KiB).
//
// A line ends at LF; one CR just before it is dropped, and so is one at the very end of an
// input whose last line has no LF. Before every read that could block (when no complete line is
// buffered), `waiting` is flushed, so a caller who writes a line and waits for its answer gets
// it even if it has already written part of the next line; lines already waiting are read
// without a flush between them.
class LineReader {
public:
    LineReader(std::istream& in, std::ostream& waiting);

    // The next line, without its line end; valid until the next call. False at the end of the
    // input. Throws ReadError when reading fails and std::bad_alloc when a line does not fit in
    // memory.
    bool Next(std::string_view& line);

    // The next line only if it is already buffered whole (or is the rest of an input that has
    // ended): never reads, waits or moves the buffer, so the lines it and the Next before it
    // gave stay valid together until the next call of Next.
    bool NextBuffered(std::string_view& line);

    // Waits as Next does until a line is buffered whole (or the input has ended), without
    // taking it; false when no line is left.
    bool Wait();

    // What is buffered and not yet read: whole lines, each with its LF, then perhaps the first
    // part of the next (or, once the input has ended, its last line without an LF). Valid, like
    // the lines given, until the next call of Next or Wait.
    std::string_view Buffered() const;

    // Takes the first `bytes` of Buffered(), whole lines ending at an LF, as read.
    void Skip(std::size_t bytes);

private:
    struct Free {
        void operator()(char* block) const { std::free(block); }
    };

    // Reads what can be read without waiting, or, when nothing can, flushes `waiting_` and
    // waits for at least one byte. Sets ended_ at the end of the input.
    void Fill();
    // Makes room at the end of the buffer: moves the unread rest to the front, and grows the
    // buffer by a quarter when the line being read already fills it.
    void MakeRoom();

    std::istream& in_;
    std::ostream& waiting_;
    std::unique_ptr<char, Free> buffer_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;   // the first unread byte
    std::size_t scanned_ = 0; // no LF in [begin_, scanned_)
    std::size_t end_ = 0;     // the end of what has been read
    bool ended_ = false;
};

} // namespace pigmavel::cli
