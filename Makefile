# make run   - install what building and running needs, build the programs, start the desktop one
# make test  - install what the tests need too, build and pass every test (release, ASan+UBSan, TSan)
# make build - build the release tree with its tests
# make package - build the Debian package kestravo_<version>_<arch>.deb here
# make bench - release build with the benchmarks: the kernels in memory, bench/compare.sh
#              (the conversions beside cp and the floors, and the desktop job list offscreen),
#              and how fast Stop in the main window takes effect
# make fuzz  - clang build of the fuzz targets with ASan+UBSan, each run FUZZ_SECONDS (60) seconds
# make test-reliability - the long runs alone: big files, many jobs, exit while jobs run

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = decode encode trace profile
CTEST = ctest --output-on-failure -j $(JOBS)

# Tests that cannot run under a sanitizer carry the label no-asan or no-tsan. The long runs carry
# the label reliability: test-reliability runs them, in each build that can take them.
RELIABILITY = (^|,)reliability(,|$$)
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Qt's libraries are not built with ThreadSanitizer, so what their own threads (the thread pool
# that converts and scales images, the file dialog's) do among themselves cannot be seen whole:
# accesses from those libraries are left out, ours are all checked.
TSAN_ENV = TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$(CURDIR)/tests/tsan.supp"

.PHONY: all deps deps-run build build-programs build-asan build-tsan run test test-release test-asan test-tsan \
	test-reliability test-package package bench fuzz clean

all: build

# The packages of scripts/packages.txt: its run part alone, or all of it.
deps-run:
	@sh scripts/install-deps.sh run

deps:
	@sh scripts/install-deps.sh

# The programs without their tests, which is all that the run part of the packages builds.
build-programs: deps-run
	cmake --preset release -DKESTRAVO_BUILD_TESTS=OFF >/dev/null
	cmake --build --preset release -j $(JOBS)

build: deps
	cmake --preset release -DKESTRAVO_BUILD_TESTS=ON >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build-programs
	./build/release/bin/kestravo

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

build-tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)

test-release: build
	cd build/release && $(CTEST) -LE '$(RELIABILITY)'

test-asan: build-asan
	cd build/asan && $(ASAN_ENV) $(CTEST) -LE 'no-asan|e2e|$(RELIABILITY)'

test-tsan: build-tsan
	cd build/tsan && $(TSAN_ENV) $(CTEST) -LE 'no-tsan|e2e|$(RELIABILITY)'

test-reliability: build build-asan build-tsan
	cd build/release && $(CTEST) -L '$(RELIABILITY)'
	cd build/asan && $(ASAN_ENV) $(CTEST) -L '$(RELIABILITY)' -LE 'no-asan|e2e'
	cd build/tsan && $(TSAN_ENV) $(CTEST) -L '$(RELIABILITY)' -LE 'no-tsan|e2e'

package: build
	rm -f kestravo_*.deb build/release/kestravo_*.deb
	cd build/release && cpack -G DEB
	cp build/release/kestravo_*.deb .

# Installs the package, tries it and removes it again (needs root).
test-package: build
	sh tests/package/check.sh build/release

test: test-release test-asan test-tsan test-reliability test-package

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DKESTRAVO_BUILD_BENCH=ON \
	  -DKESTRAVO_BUILD_TESTS=OFF -DKESTRAVO_BUILD_GUI=ON >/dev/null
	cmake --build build/bench -j $(JOBS) --target kernel_bench kestravo-cli desktop_jobs_bench \
	  stop_bench kestravo
	./build/bench/bin/kernel_bench
	bench/compare.sh build/bench/bin/kestravo-cli build/bench/bin/desktop_jobs_bench
	QT_QPA_PLATFORM=offscreen ./build/bench/bin/stop_bench
	sh tests/e2e/private_data.sh build/bench/e2e-data
	sh bench/clipboard_memory.sh build/bench/bin/kestravo

fuzz: deps
	cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKESTRAVO_BUILD_FUZZ=ON -DKESTRAVO_SANITIZE='address;undefined' \
	  -DKESTRAVO_BUILD_TESTS=OFF -DKESTRAVO_BUILD_GUI=OFF >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target $(FUZZ_TARGETS:%=%_fuzz)
	for target in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$target && \
	  ./build/fuzz/bin/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/ \
	    build/fuzz/corpus/$$target fuzz/corpus/$$target || exit 1; \
	done

clean:
	rm -rf build
