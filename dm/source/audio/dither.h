#pragma once

namespace kez::dman::audio {

// The dither draws of narrowing conversions: a random generator per thread,
// seeded from the current time's milliseconds on its first use in a thread.

// Seeds this thread's generator from the current time's milliseconds.
void seedDither();
// The next draw of this thread, 0 .. 32767.
int nextDitherValue();
// Makes every draw of this thread answer `value` (for tests); a negative
// value returns to the generator.
void setDitherOverride(int value);

} // namespace kez::dman::audio
