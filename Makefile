# The two commands a developer needs: `make play` and `make test`. Everything else is a helper.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# `make test CTEST_ARGS="-LE fuzz"` for the quick local run (the fuzz targets carry the label fuzz).
CTEST_ARGS ?=

SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

# The browser build: build-web/dist/, served on http://$(HOST):$(PORT)/ by `make web-serve`
# (HOST=0.0.0.0 to reach it from a phone on the same network).
WEB_BUILD ?= build-web
HOST ?= 127.0.0.1
PORT ?= 8080

.PHONY: play test bench build clean setup configure fuzz sanitize soak web web-serve

# Builds $(1) quietly: the compiler's warnings and errors are shown, the progress lines go to
# $(1).build.log.
define quiet_build
	@echo "building $(1) (full output in $(1).build.log)"
	@if cmake --build $(1) -j $(JOBS) > $(1).build.log 2>&1; then \
		grep -E 'warning:' $(1).build.log | sort -u || true; \
	else \
		grep -E -A6 'error|Error [0-9]+|undefined reference' $(1).build.log | head -200; \
		echo "the build failed; the whole output is in $(1).build.log"; exit 1; \
	fi
endef

# Runs CTest in $(1) and shows only what matters: failures with their output, skipped tests and
# the summary (every line is in $(1)/ctest.log).
define quiet_ctest
	@cd $(1) && $(2) ctest --output-on-failure -j $(JOBS) --timeout 300 $(3) 2>&1 | tee ctest.log | \
		grep -vE '^ +Start +[0-9]+: |Test +#[0-9]+: .* +Passed +[0-9.]+ sec$$|^Test project '
endef

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > $(BUILD).configure.log 2>&1 || (cat $(BUILD).configure.log; exit 1)

build: configure
	$(call quiet_build,$(BUILD))

play: build
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
		$(BUILD)/slingkeep $(ARGS); \
	else \
		if [ -n "$(ARGS)" ]; then what="one stage with ARGS=\"$(ARGS)\""; else what="the first stage"; fi; \
		echo "make play: no display here (DISPLAY is unset); the autoplay bot plays $$what headless instead"; \
		rm -rf $(BUILD)/play-data; $(BUILD)/slingkeep --headless --bot --stages 1 --seed 1 --data-dir $(BUILD)/play-data --log-level info $(ARGS) 2>&1 \
			| grep -E '^\[[WE]\]|Bot:|Collectible' ; \
		echo "make play: the bot's whole log is in $(BUILD)/play-data/slingkeep.log"; \
	fi

# The web build comes first: the browser tests play build-web/dist/.
test: build web
	$(call quiet_ctest,$(BUILD),,$(CTEST_ARGS))

web: setup
	@WEB_BUILD=$(abspath $(WEB_BUILD)) JOBS=$(JOBS) scripts/web-build

web-serve: web
	@echo "serving $(WEB_BUILD)/dist on http://$(HOST):$(PORT)/ (Ctrl-C stops)"
	@python3 -m http.server $(PORT) --bind $(HOST) --directory $(WEB_BUILD)/dist

bench: build
	@mkdir -p $(BUILD)/bench-results
	@for b in $(BUILD)/bench/*_bench; do \
		n=$$(basename $$b); echo "== $$n"; \
		$$b --benchmark_out=$(BUILD)/bench-results/$$n.json --benchmark_out_format=json || exit 1; \
	done

fuzz: setup
	@scripts/fuzz

# The tests built with AddressSanitizer and UndefinedBehaviorSanitizer in their own folder. The
# fuzz targets are left out: `make fuzz` builds and runs them under the same sanitizers.
sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSK_SANITIZE=ON -DSK_BUILD_BENCH=OFF \
		> $(SANITIZE_BUILD).configure.log 2>&1 || (cat $(SANITIZE_BUILD).configure.log; exit 1)
	$(call quiet_build,$(SANITIZE_BUILD))
	$(call quiet_ctest,$(SANITIZE_BUILD),ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1,-LE fuzz $(CTEST_ARGS))

# The game built with the sanitizers plays SOAK_STAGES stages with the autoplay bot (scripts/soak
# checks and prints the figures; everything the run wrote is in $(SANITIZE_BUILD)/soak). Long: not
# part of CI.
SOAK_STAGES ?= 300
soak: setup
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSK_SANITIZE=ON -DSK_BUILD_BENCH=OFF \
		> $(SANITIZE_BUILD).configure.log 2>&1 || (cat $(SANITIZE_BUILD).configure.log; exit 1)
	@echo "building $(SANITIZE_BUILD)/slingkeep (full output in $(SANITIZE_BUILD).build.log)"
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target slingkeep > $(SANITIZE_BUILD).build.log 2>&1 || \
		(grep -E -A6 'error|undefined reference' $(SANITIZE_BUILD).build.log | head -200; exit 1)
	@scripts/soak $(SANITIZE_BUILD)/slingkeep $(SOAK_STAGES)

# build-web/deps (the libraries built for the web) is kept: `rm -rf build-web` starts over.
clean:
	rm -rf $(BUILD) $(BUILD).configure.log $(BUILD).build.log build-fuzz $(SANITIZE_BUILD) $(SANITIZE_BUILD).*.log \
		$(WEB_BUILD)/game $(WEB_BUILD)/dist
