// Where script lines come from: a whole text (a script file, a test's
// string) or a file descriptor read as lines arrive (standard input, so an
// outside program can play turn by turn and read each dump before it sends
// the next command).
//
// Sources are read on the main thread; the descriptor source never blocks
// unless asked to wait. Owns its buffer; does not close the descriptor.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace automation {

class LineSource {
public:
    enum class Result {
        Line,     // `line` holds the next line (without its newline)
        Pending,  // no complete line yet; ask again later
        End,      // nothing more will come
    };
    virtual ~LineSource() = default;
    virtual Result next(std::string& line) = 0;
    // Blocks up to timeoutMs until next() may have something new.
    virtual void waitForInput(int timeoutMs) { (void)timeoutMs; }
    // For messages: the file name, or "stdin".
    virtual const std::string& name() const = 0;
};

class TextSource : public LineSource {
public:
    TextSource(std::string name, const std::string& text);
    // The lines of a file; null (and `error` set) when it cannot be read.
    static std::unique_ptr<TextSource> fromFile(const std::string& path, std::string& error);

    Result next(std::string& line) override;
    const std::string& name() const override { return name_; }

private:
    std::string name_;
    std::vector<std::string> lines_;
    size_t at_ = 0;
};

class DescriptorSource : public LineSource {
public:
    DescriptorSource(std::string name, int fd);
    Result next(std::string& line) override;
    void waitForInput(int timeoutMs) override;
    const std::string& name() const override { return name_; }

private:
    void readAvailable();
    std::string name_;
    int fd_;
    std::string buffer_;
    bool eof_ = false;
};

// Lines another part of the program hands over as it decides them (a test, or
// Java through the JNI host): Pending while none is waiting, never End.
class QueueSource : public LineSource {
public:
    explicit QueueSource(std::string name) : name_(std::move(name)) {}
    void push(std::string line) { lines_.push_back(std::move(line)); }
    Result next(std::string& line) override;
    const std::string& name() const override { return name_; }

private:
    std::string name_;
    std::deque<std::string> lines_;
};

}  // namespace automation
