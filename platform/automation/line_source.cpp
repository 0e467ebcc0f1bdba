// Script line sources.
#include "platform/automation/line_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace automation {
namespace {
// Hands out script lines from three kinds of store through the same next() call. A text is cut
// into lines once, at construction, and then walked by index; a queue gives up its front element;
// a descriptor's bytes gather in a buffer that next() cuts at a newline, topping it up when no
// whole line is left. The '\r' of a CRLF ending is dropped for texts and descriptors, while queued
// lines pass through as pushed.
void splitLines(const std::string& text, std::vector<std::string>& out) {
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines are kept so that a caller counting lines stays in step with the text:
        // "a\n\nb\n" gives "a", "" and "b", and the final newline adds no fourth.
        out.push_back(std::move(line));
        start = nl + 1;
    }
}
}  // namespace

TextSource::TextSource(std::string name, const std::string& text) : name_(std::move(name)) {
    splitLines(text, lines_);
}

std::unique_ptr<TextSource> TextSource::fromFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the script: " + std::strerror(errno);
        return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return std::make_unique<TextSource>(path, ss.str());
}

LineSource::Result TextSource::next(std::string& line) {
    if (at_ >= lines_.size()) return Result::End;
    line = lines_[at_++];
    return Result::Line;
}

LineSource::Result QueueSource::next(std::string& line) {
    if (lines_.empty()) return Result::Pending;
    line = std::move(lines_.front());
    lines_.pop_front();
    return Result::Line;
}

DescriptorSource::DescriptorSource(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}

void DescriptorSource::readAvailable() {
    while (!eof_) {
        pollfd p{fd_, POLLIN, 0};
        // The zero timeout makes this a question, not a wait, so a frame loop calling next() is
        // not held up.
        int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
        char chunk[4096];
        ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // Zero means end of stream. A read error is treated the same way, so what is already
        // buffered still comes out as lines before End.
        if (n <= 0) {
            eof_ = true;
            return;
        }
        buffer_.append(chunk, static_cast<size_t>(n));
        if (buffer_.find('\n') != std::string::npos) return;
    }
}

LineSource::Result DescriptorSource::next(std::string& line) {
    if (buffer_.find('\n') == std::string::npos) readAvailable();
    size_t nl = buffer_.find('\n');
    if (nl == std::string::npos) {
        if (!eof_) return Result::Pending;
        if (buffer_.empty()) return Result::End;
        nl = buffer_.size();  // a last line without its newline
    }
    line = buffer_.substr(0, nl);
    buffer_.erase(0, std::min(nl + 1, buffer_.size()));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Result::Line;
}

void DescriptorSource::waitForInput(int timeoutMs) {
    // poll sees the descriptor, not buffer_, so waiting with a whole line already buffered would
    // delay a command that next() can return now.
    if (eof_ || buffer_.find('\n') != std::string::npos) return;
    pollfd p{fd_, POLLIN, 0};
    ::poll(&p, 1, timeoutMs);
}

}  // namespace automation
