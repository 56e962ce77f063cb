# Sourced by run.sh and test.sh in the checkout, before anything else, with the script's
# arguments. Root running them in a checkout another user owns (sudo ./run.sh) leaves that
# checkout as it is: the sources go to a copy of root's own, and the script carries on
# there, so that what the builds and tests write is root's and lies outside the checkout,
# and the owner's next ./run.sh builds as before. The copy sits under $XDG_CACHE_HOME, or
# /var/cache, not under /root: the tests that act as a second user read the build.
if [ "$(id -u)" -eq 0 ] && [ "$(stat -c %u .)" -ne 0 ]; then
  checkout=$(pwd -P)
  copy="${XDG_CACHE_HOME:-/var/cache}/orvale/$(basename "$checkout")-$(printf %s "$checkout" | sha256sum | cut -c1-12)"
  umask 022
  mkdir -p "$copy"
  # The sources as they are now (files gone from the checkout go from the copy too); the
  # builds stay, and with the files' times kept they build only what changed.
  find "$copy" -mindepth 1 -maxdepth 1 ! -name 'build*' -exec rm -rf {} +
  tar -C "$checkout" --exclude='./build*' --exclude=./.git -cf - . |
    tar -C "$copy" --no-same-owner --no-same-permissions -xf -
  echo "$(basename "$0"): as root in a checkout of user $(stat -c %U .), working in $copy" >&2
  cd "$copy"
  exec bash "$(basename "$0")" "$@"
fi
