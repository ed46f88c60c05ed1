/*
 * Cuts an input stream into lines inside one growing buffer and hands out views into it. Unread
 * bytes lie in [begin_, end_), and scanned_ marks how far they are known to hold no LF, so a long
 * line is not searched again from its start after each read. Next and Wait search first and call
 * Fill only when no line is ready; Fill calls MakeRoom, which may move the bytes and so voids
 * earlier views.
 */
#include "cli/LineReader.hpp"

#include <algorithm>
#include <cstring>
#include <ios>
#include <istream>
#include <new>
#include <ostream>
#include <streambuf>

namespace pigmavel::cli {

namespace {
constexpr std::size_t kFirstCapacity = std::size_t{64} << 10;

std::string_view WithoutFinalCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}
} // namespace

LineReader::LineReader(std::istream& in, std::ostream& waiting) : in_(in), waiting_(waiting) {}

bool LineReader::Next(std::string_view& line) {
    while (!NextBuffered(line)) {
        if (ended_) {
            return false;
        }
        Fill();
    }
    return true;
}

bool LineReader::NextBuffered(std::string_view& line) {
    char* const base = buffer_.get();
    if (scanned_ < end_) {
        if (const void* lf = std::memchr(base + scanned_, '\n', end_ - scanned_)) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - base);
            line = WithoutFinalCr(std::string_view(base + begin_, at - begin_));
            begin_ = scanned_ = at + 1;
            return true;
        }
        scanned_ = end_;
    }
    // An input that ends in an LF leaves begin_ equal to end_ here, so it gives no extra empty
    // line.
    if (ended_ && begin_ != end_) {
        line = WithoutFinalCr(std::string_view(base + begin_, end_ - begin_));
        begin_ = scanned_ = end_;
        return true;
    }
    return false;
}

bool LineReader::Wait() {
    for (;;) {
        char* const base = buffer_.get();
        if (scanned_ < end_) {
            if (const void* lf = std::memchr(base + scanned_, '\n', end_ - scanned_)) {
                // Stays on the LF, not past it, so the NextBuffered that follows finds it at once.
                scanned_ = static_cast<std::size_t>(static_cast<const char*>(lf) - base);
                return true;
            }
            scanned_ = end_;
        }
        if (ended_) {
            return begin_ != end_;
        }
        Fill();
    }
}

std::string_view LineReader::Buffered() const {
    return std::string_view(buffer_.get() + begin_, end_ - begin_);
}

void LineReader::Skip(std::size_t bytes) {
    begin_ += bytes;
    // With begin_ at 0, Wait on "1\t2\t3\n" leaves scanned_ at 5; Skip(6) then moves both to 6.
    scanned_ = std::max(scanned_, begin_);
}

void LineReader::Fill() {
    std::streambuf* const source = in_.rdbuf();
    if (source == nullptr) {
        ended_ = true;
        return;
    }
    // Leaves at least one free byte: a read of zero bytes would be taken below for the end of the
    // input.
    MakeRoom();
    try {
        // What the stream holds, or the system says can be read, without waiting.
        std::streamsize available = source->in_avail();
        if (available == 0) {
            // Nothing complete is buffered and the next read may wait: answers go out first.
            waiting_.flush();
            if (source->sgetc() == std::char_traits<char>::eof()) {
                ended_ = true;
                return;
            }
            // sgetc has shown that one byte is there, even if in_avail still gives 0 or -1.
            available = std::max<std::streamsize>(source->in_avail(), 1);
        }
        if (available < 0) {
            ended_ = true;
            return;
        }
        const auto room = static_cast<std::streamsize>(capacity_ - end_);
        // Asking for more than `available` could wait without the flush above.
        const std::streamsize got = source->sgetn(buffer_.get() + end_, std::min(available, room));
        if (got <= 0) {
            ended_ = true;
            return;
        }
        end_ += static_cast<std::size_t>(got);
    } catch (const std::ios_base::failure&) {
        throw ReadError();
    }
}

void LineReader::MakeRoom() {
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        scanned_ -= begin_;
        begin_ = 0;
    }
    if (end_ < capacity_) {
        return;
    }
    // realloc moves a large block by remapping its pages, so growing never holds two copies of
    // a long line; a quarter more each time keeps the unused room below a quarter of the line.
    const std::size_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ + capacity_ / 4;
    char* const grown = static_cast<char*>(std::realloc(buffer_.get(), capacity));
    // A failed realloc leaves the old block intact, still owned by buffer_.
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    (void)buffer_.release();
    // realloc has already disposed of the old block; without the release, reset would free it
    // again.
    buffer_.reset(grown);
    capacity_ = capacity;
}

} // namespace pigmavel::cli
