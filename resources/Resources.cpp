// Anchor for the compiled-in resources of one program (the resource data itself is generated).
