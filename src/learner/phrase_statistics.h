#ifndef KIV_LEARNER_PHRASE_STATISTICS_H
#define KIV_LEARNER_PHRASE_STATISTICS_H

class KivCharacter;

namespace kiv::learner {

// Attaches a freshly loaded character to its statistics file: creates the file with its
// "Name: " line when there is none yet, then gives the character's player phrases the scores
// stored in it. An existing file is never changed here.
void initCharacterStatsFile(const char* path, KivCharacter* character);

}  // namespace kiv::learner

#endif
