#!/usr/bin/env bash
# Every build folder that the README, the docs and the scripts name (`-B
# DIR`, `$root/build...` and the folders of scripts/ci-builds) is ignored by
# git, so that a
# build the README suggests leaves `git status` clean. Skipped outside a git
# work tree (a source tarball).
#
#   build_folders_ignored.sh SOURCE-DIR
set -u
root=$1
cd "$root" || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git work tree: skipped"; exit 0; }
folders=$( { grep -rhoE -- '-B +[A-Za-z0-9_.$"{}/-]+' README.md docs scripts |
               sed -E 's/^-B +//; s/"//g; s|^\$root/||; s|^\$\{root\}/||'
             grep -rhoE '\$root/build[A-Za-z0-9_-]*' scripts | sed 's|^\$root/||'
             sed -n 's/^#   \(build-[a-z-]*\) .*/\1/p' scripts/ci-builds; } |
           grep -E '^[A-Za-z0-9_.-]+$' | sort -u)
[ -n "$folders" ] || { echo "no build folders found in the README and the scripts"; exit 1; }
failed=0
for folder in $folders; do
  if git check-ignore -q --no-index "$folder/CMakeCache.txt"; then
    echo "ignored: $folder/"
  else
    echo "not ignored by .gitignore: $folder/"; failed=1
  fi
done
exit "$failed"
