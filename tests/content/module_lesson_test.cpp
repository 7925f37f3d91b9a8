/*
 * Exercises the KivModule and KivLesson records through their setters and getters. The copy tests
 * build a source on the heap, copy it by construction and by assignment, destroy it, and only then
 * read the copies, so a copy that still pointed at the source's names would read released memory.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kivApi/records.h"

namespace {

TEST(ModuleRecord, HoldsANameAndFourLessons) {
  KivModule module;
  EXPECT_EQ(module.getName(), nullptr);
  module.setName("Market");
  EXPECT_STREQ(module.getName(), "Market");
  for (int i = 0; i < KivModule::lessonCount; ++i) {
    ASSERT_NE(module.getLesson(i), nullptr);
    EXPECT_EQ(module.getLesson(i)->getName(), nullptr);
  }
  // The index is checked at both ends: one past the last lesson and below zero both give null.
  EXPECT_EQ(module.getLesson(4), nullptr);
  EXPECT_EQ(module.getLesson(-1), nullptr);
  module.setName(nullptr);
  EXPECT_EQ(module.getName(), nullptr);
}

TEST(ModuleRecord, CopiesAreDeepDownToTheLessons) {
  auto source = std::make_unique<KivModule>();
  source->setName("Market");
  source->getLesson(2)->setName("Fruit");
  KivModule constructed(*source);
  KivModule assigned;
  // The target already holds names, so the assignment must replace old texts, not just fill empty
  // ones.
  assigned.setName("old");
  assigned.getLesson(2)->setName("old lesson");
  assigned = *source;
  EXPECT_NE(assigned.getName(), source->getName());
  EXPECT_NE(assigned.getLesson(2)->getName(), source->getLesson(2)->getName());
  source.reset();
  for (KivModule* copy : {&constructed, &assigned}) {
    EXPECT_STREQ(copy->getName(), "Market");
    EXPECT_STREQ(copy->getLesson(2)->getName(), "Fruit");
    EXPECT_EQ(copy->getLesson(0)->getName(), nullptr);
  }
}

TEST(LessonRecord, CopiesAreDeepAndSelfAssignmentIsSafe) {
  auto source = std::make_unique<KivLesson>();
  source->setName("Numbers");
  KivLesson copy(*source);
  KivLesson assigned;
  assigned = *source;
  source.reset();
  EXPECT_STREQ(copy.getName(), "Numbers");
  EXPECT_STREQ(assigned.getName(), "Numbers");
  KivLesson& alias = assigned;
  assigned = alias;
  EXPECT_STREQ(assigned.getName(), "Numbers");
  // The argument is the lesson's own stored name, so setName must read it before giving up the old
  // text.
  assigned.setName(assigned.getName());
  EXPECT_STREQ(assigned.getName(), "Numbers");
}

}  // namespace
