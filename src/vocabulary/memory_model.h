#ifndef KIV_VOCABULARY_MEMORY_MODEL_H
#define KIV_VOCABULARY_MEMORY_MODEL_H

// How well a learner knows a word, as modern spaced-repetition schedulers model it (the
// FSRS model, version 5, with its published default weights): the stability S is the time
// in days after which the chance of recalling the word has fallen to 90 %, the difficulty D
// (1 to 10) how hard the word is to make stable. Each review grade moves both; recall
// decays along a power curve between reviews.
namespace kiv::vocabulary {

enum class ReviewGrade : int { Again = 1, Hard = 2, Good = 3, Easy = 4 };

struct MemoryState {
  double stability = 0;   // days
  double difficulty = 0;  // 1 (easy) to 10 (hard)
};

inline constexpr double kMinStability = 0.01;
inline constexpr double kMaxStability = 36500;
inline constexpr double kMinDifficulty = 1;
inline constexpr double kMaxDifficulty = 10;

// The memory after the first review of a word.
MemoryState firstMemory(ReviewGrade grade);
// The memory after a review elapsedDays after the one before. A review within a day of the
// last one (the same drill, say) changes the stability only a little: the word was still in
// short-term memory.
MemoryState nextMemory(const MemoryState& memory, double elapsedDays, ReviewGrade grade);
// The chance of recalling a word of this stability elapsedDays after its last review.
double recallProbability(double stability, double elapsedDays);
// The days after which the chance of recall has fallen to recall (0 < recall < 1).
double daysUntilRecall(double stability, double recall);

}  // namespace kiv::vocabulary

#endif
