# Shared by the test scripts that start programs through env -i: the sanitized build's options
# (and its preloaded driver) as NAME=VALUE words in the array `sanitizer`, empty otherwise.
sanitizer=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS LD_PRELOAD; do
  if [[ -v $name ]]; then sanitizer+=("$name=${!name}"); fi
done
