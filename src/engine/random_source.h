#pragma once
// Where the one-shot sounds get their chance and their small variations of
// pitch and level from.

#include <cstdint>
#include <random>

namespace ronka::engine {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A fresh number, uniform in [0, 1), at every call.
    virtual double next() = 0;
};

// The program's generator: 53 random bits per number from a 64-bit Mersenne
// twister. Seeded from the clock at start-up, from a fixed value in tools
// that must render the same sound twice.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed) : gen_(seed) {}
    static uint64_t clockSeed();
    double next() override;

private:
    std::mt19937_64 gen_;
};

}  // namespace ronka::engine
