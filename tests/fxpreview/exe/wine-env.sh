# Sourced by the tests that run fxpreview.exe under Wine. Skips (77) where Wine or its 32-bit
# support cannot be had, as scripts/run-under-wine does; on CI that is a failure.
if ! command -v wine >/dev/null 2>&1 || [ ! -e /usr/lib/wine/wine ]; then
  echo "SKIPPED: Wine with 32-bit support is not installed (see scripts/bootstrap)"
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi
export WINEDEBUG=${WINEDEBUG:--all}
# No menu entries or file types written into the home folder.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d}
# The tests' fixture names the build's prefix; run by hand, the scripts get the source tree's
# own, never the home folder's.
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX
  WINEPREFIX=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/build/wine-prefix
  "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/wine-prefix" "$WINEPREFIX" >/dev/null || exit $?
fi

# run_both NAME ARGS...: runs the Linux previewer ($native) and fxpreview.exe ($exe) with the
# same arguments in the current directory; each one's output goes to NAME.linux.{out,err,rc}
# and NAME.windows.{out,err,rc}, with Windows line ends made Linux ones.
run_both() {
  local name=$1 rc
  shift
  rc=0; "$native" "$@" >"$name.linux.out" 2>"$name.linux.err" || rc=$?
  echo "$rc" >"$name.linux.rc"
  rc=0; wine "$exe" "$@" >"$name.windows.raw" 2>"$name.windows.rawerr" || rc=$?
  echo "$rc" >"$name.windows.rc"
  tr -d '\r' <"$name.windows.raw" >"$name.windows.out"
  tr -d '\r' <"$name.windows.rawerr" >"$name.windows.err"
}
