# Shared by the shell tests: polling for a condition with a deadline.

# wait_for SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds (status 0) or
# SECONDS have passed (status 1).
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}
