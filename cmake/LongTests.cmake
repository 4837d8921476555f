# Read by CTest after the discovered tests: the few whole-program runs that play many levels under the
# sanitizers get more than the common time-out, so that a loaded or two-core machine does not cut them
# short. Each names what it costs on one core.
cmake_policy(VERSION 3.25)
# Twenty levels with the economy on, visits to the skin shop included: about 200 s of one core in the
# sanitizer build.
set_tests_properties(EconomyPlayTest.TwentyLevelsOfAutoplayFollowTheEconomysRules PROPERTIES TIMEOUT 900)
# Ten levels by the built-in player: about 85 s of one core.
set_tests_properties(GamePlayTest.TenLevelsByTheBuiltInPlayerFollowTheRulesOfTheGameLoop PROPERTIES TIMEOUT 900)
# Every shipped island started and shot once: about 40 s of one core.
set_tests_properties(IslandsWholeTest.EveryIslandHoldsEveryCubeOfItsDesignWhenItsStageStartsAndWhenItIsShot
                     PROPERTIES TIMEOUT 900)
# A slow device tuned, reported and started again: about 25 s of one core.
set_tests_properties(GameMasterReportsTest.ASlowDeviceIsTunedOnceReportedOnceAndTheNextRunTakesTheStoredSetting
                     PROPERTIES TIMEOUT 900)
# The skin shop drawn by the program: a timeline and three pictures of level 2, about 60 s of one core.
set_tests_properties(CustomizationScreenshotTest.BothLayoutsAndASpinMidWay PROPERTIES TIMEOUT 900)
# Two runs of one install each (analytics, attribution and rate-us; push ids and a failing ping): about
# 20 s of one core apiece.
set_tests_properties(EngagementProgramTest.AnalyticsAttributionAndRateUsOverTwoRunsOfOneInstall
                     EngagementProgramTest.PushIdsReachTheServerOnceAndAFailingPingShowsNoRatingDialog
                     PROPERTIES TIMEOUT 900)
