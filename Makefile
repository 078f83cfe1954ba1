# Front over CMake. `make run` shows the screensaver; `make test` builds
# everything and runs every test; `make package` leaves the Debian package and
# the Windows zip in dist/. They install what they need first.

.PHONY: all deps build run test bench fuzz windows package wine-check format clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@scripts/build.sh

run: deps
	@scripts/run-saver.sh

test: deps
	@scripts/test.sh

bench: deps
	@scripts/build.sh
	@scripts/run-benchmarks.sh

windows: deps
	@scripts/build-windows.sh

# dist/lumora_<version>_amd64.deb (checked with lintian) and
# dist/lumora-<version>-win32.zip.
package: deps
	@scripts/package.sh

# Runs lumora.scr under Wine (installs 32-bit Wine first; not part of `make test`).
wine-check: deps
	@scripts/wine-check.sh

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-windows build-package dist
