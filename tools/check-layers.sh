#!/usr/bin/env bash
# The layers' one rule: no include points up. Each folder may include its own headers and
# those of the folders it lists (DESIGN.md, "Layers"); engine/sdl/ only the SDL backend and
# main/main.cpp. Prints every include that breaks the rule and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

allowed() {
  case "$1" in
    engine | engine/widgets) echo "engine" ;;
    engine/sdl) echo "engine engine/sdl" ;;
    engine/web) echo "engine engine/sdl engine/web" ;;
    dll) echo "dll engine" ;;
    online) echo "online dll engine" ;;
    view) echo "view dll engine" ;;
    pr) echo "pr view dll engine" ;;
    mnt) echo "mnt online dll engine" ;;
    mig) echo "mig pr view online dll engine" ;;
    main/tools) echo "main/tools mig pr view online dll engine" ;;
    main) echo "main main/tools mig mnt pr view online dll engine" ;;
  esac
}

bad=0
for folder in engine engine/widgets engine/sdl engine/web dll online view pr mnt mig main/tools main; do
  ok=$(allowed "$folder")
  for file in "$folder"/*.cpp "$folder"/*.h; do
    [ -e "$file" ] || continue
    while IFS= read -r included; do
      target=$(dirname "$included")
      fine=false
      for a in $ok; do
        if [ "$target" = "$a" ] || { [ "$a" = engine ] && [ "$target" = engine/widgets ]; }; then
          fine=true
        fi
      done
      [ "$target" = engine/sdl ] && [ "$file" = main/main.cpp ] && fine=true
      if ! $fine; then
        echo "$file includes $included"
        bad=1
      fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  done
done
exit $bad
