// What every fuzz target shares: a private scratch folder for the files a reader insists on, a
// quiet log, and a headless engine, set up once per process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// The folder (ends with '/'), made on first use and removed when the process ends.
const std::string& scratchDir();
// Writes `size` bytes to `name` in the scratch folder and returns the file's path.
std::string writeScratch(const std::string& name, const uint8_t* data, size_t size);
// Log lines are dropped (the readers log every refusal; LUDO_FUZZ_LOG=1 keeps them), and the
// engine runs headless.
void quietHeadless();
// Runs the main thread's queue and scheduler for one frame, so completions and callbacks run.
void frame();
// What a frame's end would free: pooled objects and cached pictures (each input starts afresh).
void endOfInput();

}  // namespace fuzzsupport
