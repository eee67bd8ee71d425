# Sourced by the tour scripts; needs $make_device and $app.

# Tours run on the app's manual clock: their waits take no time and a slow machine changes nothing.
app_run() { "$app" --manual-clock "$@"; }

# The device builder is deterministic: a device for one set of options is made once per build of the
# builder and day (its photos are dated from today), and every tour gets a copy of its own, as fresh
# as one made for it.
make_fresh_device() {
  local target=$1
  shift
  local cache_root key cached
  cache_root="$(dirname "$make_device")/tour-devices"
  key=$({ stat -c '%s %Y' "$make_device"; date +%F; printf '%s\n' "$@"; } | sha1sum | cut -c1-16)
  cached="$cache_root/$key"
  mkdir -p "$cache_root"
  (
    # Tours run side by side: one makes the device, the others wait for it.
    flock 9
    if [ ! -d "$cached" ]; then
      rm -rf "$cached.partial"
      "$make_device" "$cached.partial" "$@" >/dev/null
      mv "$cached.partial" "$cached"
    fi
  ) 9>"$cached.lock"
  cp -a "$cached" "$target"
}
