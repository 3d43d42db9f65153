// The console backend for tests: keys come from a script, the screen stays
// in memory for the test to read. When the script runs out, reading a key
// throws KeysExhausted, so no test can hang.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/backend.h"

namespace con {

struct KeysExhausted : std::runtime_error {
    KeysExhausted() : std::runtime_error("key script exhausted") {}
};

// Where a plain memory console's lines come from: whole, as from a file or
// a pipe, or typed key by key, as on a terminal before the full screen.
enum class PlainInput { kHostLines, kTypedKeys };

class MemoryBackend : public Backend {
  public:
    explicit MemoryBackend(bool plain = false, PlainInput input = PlainInput::kHostLines)
        : plain_(plain), input_(input) {}

    // Queues the characters of `text` as plain keys (Enter is "\r").
    void type(std::string_view text);
    void key(KeyWord k) { keys_.push_back(k); }
    void extended_key(uint8_t scan_code) { keys_.push_back(extended(scan_code)); }
    size_t keys_left() const { return keys_.size(); }

    KeyWord read_key(const Screen& screen) override;
    // The next key if one is left; else nothing at once, after
    // `while_waiting` (what a test lets happen meanwhile).
    std::optional<KeyWord> read_key_within(const Screen& screen,
                                           std::chrono::milliseconds limit) override;
    std::function<void()> while_waiting;
    // Sees the screen at every key wait, before the key is taken: after the
    // previous key was handled.
    std::function<void(const Screen&)> before_key;
    void present(const Screen&) override {}
    void bell() override { ++bells_; }

    bool plain() const override { return plain_; }
    bool host_lines() const override { return plain_ && input_ == PlainInput::kHostLines; }
    void write_plain(std::string_view bytes) override { plain_output_.append(bytes); }
    bool read_plain_line(std::string& line) override;
    // Lines for read_plain_line, each without its end.
    void plain_input_line(std::string line) { plain_lines_.push_back(std::move(line)); }

    int bells() const { return bells_; }
    const std::string& plain_output() const { return plain_output_; }

  private:
    bool plain_;
    PlainInput input_;
    std::deque<KeyWord> keys_;
    std::deque<std::string> plain_lines_;
    std::string plain_output_;
    int bells_ = 0;
};

// A fresh memory backend installed, and the console reset, for the lifetime
// of a test scope: the one way tests script the console.
class ScopedMemoryConsole : public MemoryBackend {
  public:
    explicit ScopedMemoryConsole(bool plain = false, PlainInput input = PlainInput::kHostLines);
    ~ScopedMemoryConsole() override;
    ScopedMemoryConsole(const ScopedMemoryConsole&) = delete;
    ScopedMemoryConsole& operator=(const ScopedMemoryConsole&) = delete;
    MemoryBackend& keys() { return *this; }

  private:
    Backend* previous_;
};

}  // namespace con
