# What both install tests ask of a game put somewhere other than its build folder: it
# answers --version, and it takes the same picture of the main menu as the build's own
# binary, from the assets of its install (its log names the folder it read them from).
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

installed_game_runs() {
  local game=$1 assets=$2 built=$3 work=$4
  local seed=1766620800
  "$game" --version | grep -qE '^kavra [0-9]+\.[0-9]+\.[0-9]+ ' || fail "$game --version"
  "$game" --data-dir "$work/data-installed" --log "$work/installed.log" --seed $seed \
    --screenshot "$work/installed.png" || fail "$game --screenshot"
  grep -qF "ресурсы: $assets" "$work/installed.log" ||
    fail "$game did not read the assets of its install: $(head -1 "$work/installed.log")"
  "$built" --data-dir "$work/data-built" --seed $seed --screenshot "$work/built.png" ||
    fail "$built --screenshot"
  cmp -s "$work/installed.png" "$work/built.png" ||
    fail "the installed game's main menu differs from the build's"
}
