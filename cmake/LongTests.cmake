# Read by CTest after the discovered tests: the few whole-program runs that play many levels under the
# sanitizers get more than the common time-out, so that a loaded or two-core machine does not cut them
# short. Each names what it costs on one core.
cmake_policy(VERSION 3.25)
# Twenty levels with the economy on: about 140 s of one core in the sanitizer build.
set_tests_properties(EconomyPlayTest.TwentyLevelsOfAutoplayFollowTheEconomysRules PROPERTIES TIMEOUT 900)
