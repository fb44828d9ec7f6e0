#!/bin/sh
# Stands in for the desktop's "open" in tests: records the path instead of opening a program.
printf '%s\n' "$1" >> "${ZAVIRA_OPEN_LOG:-${ZAVIRA_TEST_OUTPUT:-/tmp}/opened.log}"
