#!/usr/bin/env bash
# Installs tras from the release build — the program, the libraries it links,
# its manual page and its bash completion — into a prefix that the user owns:
#   tools/install.sh [PREFIX]
# PREFIX defaults to ~/.local, and for root to /usr/local: there the shell
# finds bin/tras, man finds share/man (beside a bin folder of the PATH), and
# bash-completion finds share/bash-completion/completions/tras. Where a new
# interactive shell would not find tras on its PATH, would not load
# bash-completion or not find the completion, a marked block in ~/.bashrc adds what is missing, once
# (TRAS_BASHRC=no leaves ~/.bashrc alone and says what to add instead).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
  prefix=$1
elif [ "$(id -u)" -eq 0 ]; then
  prefix=/usr/local
else
  prefix=$HOME/.local
fi
case $prefix in /*) ;; *) prefix=$PWD/$prefix ;; esac

cmake --preset release >/dev/null
cmake --build --preset release --target tras manual >/dev/null
for component in libtrasdll tras; do
  cmake --install build/release --prefix "$prefix" --component "$component" --strip >/dev/null
done
echo "install: $prefix/bin/tras, its manual page $prefix/share/man/man1/tras.1.gz and its completion $prefix/share/bash-completion/completions/tras"

# What a new interactive shell, started from this one, finds.
fresh_shell() {
  timeout 30 bash -i -c "$1" </dev/null 2>/dev/null | tail -n 1
}
lines=()
if [ "$(fresh_shell 'command -v tras')" != "$prefix/bin/tras" ]; then
  lines+=("case \":\$PATH:\" in *\":$prefix/bin:\"*) ;; *) PATH=\"$prefix/bin:\$PATH\" ;; esac")
fi
if [ "$(fresh_shell 'type -t _completion_loader')" != function ]; then
  lines+=("if ! shopt -oq posix && [ -z \"\${BASH_COMPLETION_VERSINFO-}\" ] && [ -r /usr/share/bash-completion/bash_completion ]; then . /usr/share/bash-completion/bash_completion; fi")
fi
completion=$prefix/share/bash-completion/completions/tras
if [ "$(fresh_shell "[ -n \"\${BASH_COMPLETION_VERSINFO-}\" ] || . /usr/share/bash-completion/bash_completion; __load_completion tras && echo found")" != found ]; then
  # bash-completion looks in ~/.local/share and /usr/local/share, not under every prefix
  lines+=("[ -r '$completion' ] && . '$completion'")
fi
[ ${#lines[@]} -eq 0 ] && exit 0

marker="# tras: its folder on the PATH and bash-completion (TrasDll tools/install.sh)"
if [ "${TRAS_BASHRC:-}" = no ] || grep -qxF "$marker" "$HOME/.bashrc" 2>/dev/null; then
  # left alone when asked, or when an earlier block (of another prefix) is there
  echo "install: a new shell would not find everything; add to ~/.bashrc:"
  printf '  %s\n' "${lines[@]}"
else
  printf '\n%s\n' "$marker" >>"$HOME/.bashrc"
  printf '%s\n' "${lines[@]}" >>"$HOME/.bashrc"
  echo "install: added to ~/.bashrc, for new shells:"
  printf '  %s\n' "${lines[@]}"
fi
