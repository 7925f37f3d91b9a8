#include "vocabulary/memory_model.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kiv::vocabulary {
namespace {

// The model's default weights, fitted by its authors to many learners' review histories.
constexpr std::array<double, 19> kW = {0.40255, 1.18385, 3.173,  15.69105, 7.1949, 0.5345, 1.4604,
                                       0.0046,  1.54575, 0.1192, 1.01925,  1.9395, 0.11,   0.29605,
                                       2.2698,  0.2315,  2.9898, 0.51655,  0.6621};

// The forgetting curve R(t) = (1 + kFactor t / S) ^ kDecay, which gives 90 % at t = S.
constexpr double kDecay = -0.5;
constexpr double kFactor = 19.0 / 81.0;

int gradeValue(ReviewGrade grade) { return static_cast<int>(grade); }

double clampStability(double s) { return std::clamp(s, kMinStability, kMaxStability); }
double clampDifficulty(double d) { return std::clamp(d, kMinDifficulty, kMaxDifficulty); }

double initialDifficulty(ReviewGrade grade) { return kW[4] - std::exp(kW[5] * (gradeValue(grade) - 1)) + 1; }

// A step toward harder for Again and Hard, easier for Easy, smaller the nearer D is to 10,
// and a slight pull back toward the difficulty of a word first rated Easy.
double nextDifficulty(double difficulty, ReviewGrade grade) {
  const double delta = -kW[6] * (gradeValue(grade) - 3);
  const double damped = difficulty + delta * (10 - difficulty) / 9;
  return clampDifficulty(kW[7] * initialDifficulty(ReviewGrade::Easy) + (1 - kW[7]) * damped);
}

double stabilityAfterRecall(const MemoryState& m, double recall, ReviewGrade grade) {
  const double hardPenalty = grade == ReviewGrade::Hard ? kW[15] : 1;
  const double easyBonus = grade == ReviewGrade::Easy ? kW[16] : 1;
  return m.stability * (1 + std::exp(kW[8]) * (11 - m.difficulty) * std::pow(m.stability, -kW[9]) *
                                (std::exp(kW[10] * (1 - recall)) - 1) * hardPenalty * easyBonus);
}

// Forgetting never leaves the word more stable than before.
double stabilityAfterLapse(const MemoryState& m, double recall) {
  const double longTerm = kW[11] * std::pow(m.difficulty, -kW[12]) * (std::pow(m.stability + 1, kW[13]) - 1) *
                          std::exp(kW[14] * (1 - recall));
  const double shortTerm = m.stability / std::exp(kW[17] * kW[18]);
  return std::min(longTerm, shortTerm);
}

}  // namespace

MemoryState firstMemory(ReviewGrade grade) {
  return {clampStability(kW[static_cast<std::size_t>(gradeValue(grade) - 1)]),
          clampDifficulty(initialDifficulty(grade))};
}

MemoryState nextMemory(const MemoryState& memory, double elapsedDays, ReviewGrade grade) {
  MemoryState next;
  next.difficulty = nextDifficulty(memory.difficulty, grade);
  if (elapsedDays < 1) {
    next.stability = clampStability(memory.stability * std::exp(kW[17] * (gradeValue(grade) - 3 + kW[18])));
    return next;
  }
  const double recall = recallProbability(memory.stability, elapsedDays);
  next.stability = clampStability(grade == ReviewGrade::Again ? stabilityAfterLapse(memory, recall)
                                                              : stabilityAfterRecall(memory, recall, grade));
  return next;
}

double recallProbability(double stability, double elapsedDays) {
  return std::pow(1 + kFactor * std::max(elapsedDays, 0.0) / clampStability(stability), kDecay);
}

double daysUntilRecall(double stability, double recall) {
  return clampStability(stability) / kFactor * (std::pow(recall, 1 / kDecay) - 1);
}

}  // namespace kiv::vocabulary
