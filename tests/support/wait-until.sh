# The one way scripts wait for something to happen: poll a check until it
# holds or a generous deadline passes, and on failure say what it last saw.
# The same as tests/support/wait_until.h (C++) and wait_until.py (Python).
#
# Source it, then:
#   wait_until SECONDS "what is awaited" command [args...]
# The command's success is the condition; its output (stdout and stderr) is
# what was seen. Answers 0 once the command succeeds; otherwise, after
# SECONDS, prints "timed out after SECONDS s waiting for WHAT; last seen: ..."
# to standard error and answers 1.

# Deadlines for the callers: long enough for a cold, loaded machine.
wait_until_seconds=20

wait_until() {
  local seconds=$1 what=$2
  shift 2
  # Microseconds since the epoch, without forking a clock.
  local now=${EPOCHREALTIME/./}
  local deadline=$((now + seconds * 1000000))
  local seen
  while :; do
    if seen=$("$@" 2>&1); then
      return 0
    fi
    now=${EPOCHREALTIME/./}
    if [ "$now" -ge "$deadline" ]; then
      echo "timed out after ${seconds} s waiting for ${what}; last seen: ${seen:-nothing}" >&2
      return 1
    fi
    sleep 0.05
  done
}
