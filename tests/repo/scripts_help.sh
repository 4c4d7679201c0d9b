#!/usr/bin/env bash
# `--help` of the scripts a newcomer meets first prints their usage, exits 0
# and does nothing else: no package query, no install, no build, no server.
# The tools the scripts would run are replaced by ones that note the call.
#
#   scripts_help.sh SOURCE-DIR
set -u
root=$1
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
for tool in apt-get sudo dpkg-query cmake emcmake ctest npm python3 nproc; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$stubs" >"$stubs/$tool"
  chmod +x "$stubs/$tool"
done
failed=0
for script in run test deps web; do
  for word in --help -h; do
    out=$(PATH="$stubs:$PATH" "$root/scripts/$script" "$word" 2>&1)
    status=$?
    if [ "$status" -ne 0 ]; then
      echo "scripts/$script $word: exit code $status"; failed=1
    fi
    if [[ "$out" != "Usage: scripts/$script"* ]]; then
      echo "scripts/$script $word does not begin with its usage:"; echo "$out"; failed=1
    fi
    if [ -s "$stubs/called" ]; then
      echo "scripts/$script $word ran:"; cat "$stubs/called"; : >"$stubs/called"; failed=1
    fi
  done
done
exit "$failed"
