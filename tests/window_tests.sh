# Sourced by window_manager_test.sh and wayland_test.sh: the window's tests on
# the platform at hand, then at scale 2 the help window, About, a message box
# and the decimals box, which must lie within the screen. Returns non-zero
# when any failed.
#   window_tests PLATFORM CONFIG_HOME FRM_MAIN_TEST WINDOW_FAULTS_TEST [TEST...]
window_tests() {
  local platform="$1" config="$2" failed=0 test
  shift 2
  for test in "$@"; do
    XDG_CONFIG_HOME="$config" VANTOREL_TEST_PLATFORM="$platform" "$test" --gtest_brief=1 || failed=1
  done
  XDG_CONFIG_HOME="$config" VANTOREL_TEST_PLATFORM="$platform" QT_SCALE_FACTOR=2 "$1" --gtest_brief=1 \
    --gtest_filter='Window.Help*:Window.About*' || failed=1
  XDG_CONFIG_HOME="$config" VANTOREL_TEST_PLATFORM="$platform" QT_SCALE_FACTOR=2 "$2" --gtest_brief=1 \
    --gtest_filter='ClosingDuringAMessage.ARealBox*:RealBoxes.*' || failed=1
  return $failed
}
