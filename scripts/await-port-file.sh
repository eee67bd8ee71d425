# Sourced by scripts/run and the tour scripts: await_port_file FILE PID waits for a stand-in started
# in the background to write the port it listens on, for as long as the stand-in runs (a loaded machine
# only makes it wait longer); fails once the stand-in has ended without one.
await_port_file() {
  local file=$1 pid=$2
  while [ ! -s "$file" ]; do
    kill -0 "$pid" 2>/dev/null || { [ -s "$file" ] && return 0; return 1; }
    sleep 0.1
  done
}
