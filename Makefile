# make run   - install what is missing, build, start the desktop program
# make test  - install what is missing, build and pass every test (release, ASan+UBSan, TSan)
# make build - build the release tree only
# make package - build the Debian package kestravo_<version>_<arch>.deb here

JOBS ?= $(shell nproc)
CTEST = ctest --output-on-failure -j $(JOBS)

# Tests that cannot run under a sanitizer carry the label no-asan or no-tsan.
.PHONY: all deps build run test test-release test-asan test-tsan test-package package clean

all: build

deps:
	@sh scripts/install-deps.sh

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/bin/kestravo

test-release: build
	cd build/release && $(CTEST)

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	cd build/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(CTEST) -LE 'no-asan|e2e'

test-tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  $(CTEST) -LE 'no-tsan|e2e'

package: build
	rm -f kestravo_*.deb build/release/kestravo_*.deb
	cd build/release && cpack -G DEB
	cp build/release/kestravo_*.deb .

# Installs the package, tries it and removes it again (needs root).
test-package: build
	sh tests/package/check.sh build/release

test: test-release test-asan test-tsan test-package

clean:
	rm -rf build
