// Scenarios of the film plug-in through its exported entry points.
