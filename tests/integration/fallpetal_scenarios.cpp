// Scenarios of the petal plug-in through its exported entry points.
