// Parameter lists: every identifier and value the adapter sends is accepted; an unknown
// identifier or a value out of range fails and leaves every setting as it was.
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "parameters.h"

namespace kiv::engine {
namespace {

// Feeds lists of identifier and value pairs to the feature extraction and the recogniser and
// checks which are taken. This first test goes through the lhs_ calls with a Session, using
// ordinary lists, values on the edge of their ranges, and an empty list. The table below it calls
// applyFxParams and applyRecParams directly with one pair at a time, mostly just outside a range.
// The last test shows that a list is applied as a whole or not at all.
TEST(Parameters, TheListsTheAdapterSendsAreAccepted) {
  kiv::test::Session s;
  s.open(kiv::test::scriptedDescriptor(), kiv::test::dialogGrammar("Maria", {{"maria-u1", "hola"}}));
  const LhsParam fx[] = {{0, 1}, {1, 1}, {6, 300}, {8, 0}, {7, 0}, {2, 30}, {3, -6000}, {4, 200}};
  const LhsParam recCreate[] = {{0, 1}, {1, 600}, {4, 5}, {6, 5}, {2, 9000}, {10, 0}};
  const LhsParam recAll[] = {{0, 1}, {1, 600}, {2, 10000}};
  // Both ends of each range count as valid, and an identifier may appear twice in one list.
  const LhsParam extremes[] = {{3, -7200}, {3, 1800}, {6, 0}, {6, 10000}, {2, 0}, {2, 100}};
  const LhsParam recExtremes[] = {{1, 20000}, {1, 0}, {2, 0}};
  EXPECT_EQ(lhs_asrFxSetParamList(s.fx, fx, 8), LHS_OK);
  EXPECT_EQ(lhs_asrRecSetParamList(s.recognizer, recCreate, 6), LHS_OK);
  EXPECT_EQ(lhs_asrRecSetParamList(s.recognizer, recAll, 3), LHS_OK);
  EXPECT_EQ(lhs_asrFxSetParamList(s.fx, extremes, 6), LHS_OK);
  EXPECT_EQ(lhs_asrRecSetParamList(s.recognizer, recExtremes, 3), LHS_OK);
  EXPECT_EQ(lhs_asrFxSetParamList(s.fx, nullptr, 0), LHS_OK);
  EXPECT_EQ(lhs_asrFxSetParamList(s.fx, nullptr, 1), LHS_E_NULL_ARGUMENT);
  s.close();
}

// The flag chooses the set of parameters, because the same identifier can differ between them: 8
// is known to the feature extraction and unknown to the recogniser.
struct Case {
  bool recogniser;
  LhsParam pair;
  LhsStatus status;
};

// GoogleTest finds this by its name and argument type, and prints a failing case as "fx 3=-7201"
// instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << (c.recogniser ? "rec" : "fx") << " " << c.pair.id << "=" << c.pair.value;
}

class ParameterValues : public ::testing::TestWithParam<Case> {};

// Each case starts from fresh parameters, so no value carries over. A refusal must also name the
// identifier in its text.
TEST_P(ParameterValues, AreCheckedAgainstTheirRange) {
  const Case& c = GetParam();
  std::string error;
  LhsStatus status = LHS_OK;
  if (c.recogniser) {
    RecParams params;
    status = applyRecParams(&params, &c.pair, 1, &error);
  } else {
    FxParams params;
    status = applyFxParams(&params, &c.pair, 1, &error);
  }
  EXPECT_EQ(status, c.status) << error;
  if (c.status != LHS_OK) {
    EXPECT_NE(error.find(std::to_string(c.pair.id)), std::string::npos) << error;
  }
}

// The refused values sit one step beyond the accepted ones: 1800 passes for identifier 3 of the
// feature extraction and 1801 does not, 20000 passes for identifier 1 of the recogniser and 20001
// does not.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterValues,
    ::testing::Values(Case{false, {0, 2}, LHS_E_PARAM_VALUE}, Case{false, {1, -1}, LHS_E_PARAM_VALUE},
                      Case{false, {2, 101}, LHS_E_PARAM_VALUE}, Case{false, {3, -7201}, LHS_E_PARAM_VALUE},
                      Case{false, {3, 1801}, LHS_E_PARAM_VALUE}, Case{false, {4, 10001}, LHS_E_PARAM_VALUE},
                      Case{false, {5, 0}, LHS_E_PARAM_ID}, Case{false, {6, -1}, LHS_E_PARAM_VALUE},
                      Case{false, {7, 1}, LHS_OK}, Case{false, {8, 1}, LHS_OK},
                      Case{false, {9, 0}, LHS_E_PARAM_ID}, Case{false, {-1, 0}, LHS_E_PARAM_ID},
                      Case{true, {0, 0}, LHS_OK}, Case{true, {1, 20001}, LHS_E_PARAM_VALUE},
                      Case{true, {2, 10001}, LHS_E_PARAM_VALUE}, Case{true, {3, 0}, LHS_E_PARAM_ID},
                      Case{true, {4, 0}, LHS_E_PARAM_VALUE}, Case{true, {4, 51}, LHS_E_PARAM_VALUE},
                      Case{true, {6, 50}, LHS_OK}, Case{true, {8, 0}, LHS_E_PARAM_ID},
                      Case{true, {10, 1}, LHS_OK}, Case{true, {10, 2}, LHS_E_PARAM_VALUE},
                      Case{true, {11, 0}, LHS_E_PARAM_ID}));

TEST(Parameters, AListWithOneBadPairChangesNothing) {
  FxParams params;
  // The first two pairs are valid and the third exceeds 1800. Applying pairs while still checking
  // them would leave 900 and 70 behind.
  const LhsParam list[] = {{6, 900}, {2, 70}, {3, 5000}};
  std::string error;
  EXPECT_EQ(applyFxParams(&params, list, 3, &error), LHS_E_PARAM_VALUE);
  // Pairs are counted from 1 in the message.
  EXPECT_NE(error.find("pair 3"), std::string::npos) << error;
  // 300 and 30 are the values a fresh FxParams starts with.
  EXPECT_EQ(params.trailingSilenceMs, 300);
  EXPECT_EQ(params.sensitivity, 30);
  // The same list with the third value in range now takes effect, so the refusal above was due to
  // that value alone.
  const LhsParam good[] = {{6, 900}, {2, 70}, {3, -5000}, {8, 1}};
  EXPECT_EQ(applyFxParams(&params, good, 4, &error), LHS_OK);
  EXPECT_EQ(params.trailingSilenceMs, 900);
  EXPECT_EQ(params.sensitivity, 70);
  EXPECT_EQ(params.absoluteThreshold, -5000);
  EXPECT_TRUE(params.abnormalReports);
}

}  // namespace
}  // namespace kiv::engine
