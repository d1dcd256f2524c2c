#pragma once
// The random numbers of generated test pieces: the same seed gives the same piece everywhere.
namespace velmora::test {

class PieceRandom {
public:
    explicit PieceRandom(unsigned state) : state_(state) {}
    // A number from 0 to n - 1.
    int Next(int n) {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) % static_cast<unsigned>(n));
    }

private:
    unsigned state_;
};

}  // namespace velmora::test
