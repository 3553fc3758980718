# The two set-up commands are `make run` and `make test`; the rest serve development and CI.
MAKEFLAGS += --no-print-directory
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8026
RELEASE_BUILD ?= build-release
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 20
PREFIX     ?= /usr/local
# WERROR=ON makes every compiler warning an error (CI sets it).
WERROR     ?= OFF

.PHONY: all deps run-deps configure build run test test-asan bench fuzz vt-test web serve-web web-test \
	web-bench check-layers install format clean

all: build

deps:
	@scripts/install-deps build

# What kav alone is built from: `make run` and `make install` need nothing of the test tools.
run-deps:
	@scripts/install-deps run

# One configuration for build, run and test, so switching between them rebuilds nothing.
configure: deps
	@echo "make: configuring $(BUILD)/"
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAV_TESTS=ON -DKAV_BENCH=ON \
	  -DKAV_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only kav and what it links; the tests and benchmarks wait for `make test`. A $(BUILD)/ that
# `make build` configured is used as it is; a fresh one is configured without the tests, which
# `make build` and `make test` turn on later without rebuilding kav.
run: run-deps
	@[ -f $(BUILD)/CMakeCache.txt ] || { echo "make: configuring $(BUILD)/"; \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAV_WERROR=$(WERROR) >/dev/null; }
	@cmake --build $(BUILD) -j $(JOBS) --target kav
	@exec $(BUILD)/editor/kav

test: build
	@scripts/install-deps test
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	@scripts/install-deps test
	@echo "make: configuring $(ASAN_BUILD)/"
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKAV_SANITIZE=ON -DKAV_TESTS=ON \
	  -DKAV_BENCH=OFF -DKAV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done

fuzz: deps
	@echo "make: configuring $(FUZZ_BUILD)/"
	@scripts/install-deps fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKAV_FUZZ=ON -DKAV_TESTS=OFF -DKAV_BENCH=OFF -DKAV_WITH_SDL=OFF -DKAV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@scripts/run-fuzzers $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

vt-test: deps
	@scripts/install-deps vt
	@WERROR=$(WERROR) tests/vt/run

# kav for the browser: one static folder, $(WEB_BUILD)/site/ (index.html, kav.js, kav.wasm), that
# any static file server serves. Debian's emcc finds its JavaScript packages through NODE_PATH.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
web:
	@scripts/install-deps web
	@echo "make: configuring $(WEB_BUILD)/"
	@mkdir -p $(WEB_BUILD)
	@$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DKAV_WITH_SDL=OFF -DKAV_WITH_X11=OFF -DKAV_WERROR=$(WERROR) >$(WEB_BUILD)/configure.log 2>&1 || \
	  { cat $(WEB_BUILD)/configure.log >&2; exit 1; }
	@$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target kav
	@echo "make: the site is $(WEB_BUILD)/site/; make serve-web serves it"

serve-web: web
	@echo "make: kav is at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	@python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD)/site $(WEB_PORT)

# The site in a headless Chromium, worked as a person works it; kavconv writes the reference icon.
web-test: web configure
	@cmake --build $(BUILD) -j $(JOBS) --target kavconv
	@/usr/bin/python3 tests/web/web_test.py --site $(WEB_BUILD)/site --kavconv $(BUILD)/converter/kavconv

web-bench: web
	@/usr/bin/python3 bench/web_bench.py --site $(WEB_BUILD)/site

check-layers:
	@scripts/check-layers

# The programs, man pages, desktop entry, icons and documents under $(PREFIX) (DESTDIR honoured):
# a Release build of its own, without the tests, its programs stripped.
install: run-deps
	@echo "make: configuring $(RELEASE_BUILD)/"
	@cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DKAV_TESTS=OFF -DKAV_BENCH=OFF \
	  -DKAV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(RELEASE_BUILD) -j $(JOBS)
	@cmake --install $(RELEASE_BUILD) --strip --prefix $(PREFIX)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(RELEASE_BUILD)
