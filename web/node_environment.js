// The headless tools under node see the environment they were started with,
// as the native ones do: PEBBLEWICK_ASSETS names another asset folder.
Module["preRun"] = [].concat(Module["preRun"] || [], function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
