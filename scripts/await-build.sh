# Sourced by the checks that compare with another build's programs (its sounds, its game): the
# caller may build that one beside them (scripts/test.sh) and name in TARVANE_AWAIT_BUILD the file
# it writes when the build is done; AwaitBuild waits for it. Unset, nothing is awaited.
AwaitBuild() {
  [ -n "${TARVANE_AWAIT_BUILD:-}" ] || return 0
  [ -e "$TARVANE_AWAIT_BUILD" ] || echo "waiting for the build this check compares with ($TARVANE_AWAIT_BUILD)"
  while [ ! -e "$TARVANE_AWAIT_BUILD" ]; do sleep 2; done
}
