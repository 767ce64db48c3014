# What the VCL stand-in stands on: XML documents over pugixml, drawing over Cairo
# with FreeType, the printer object over CUPS.
target_link_libraries(collisions_vcl PUBLIC pugixml::pugixml PkgConfig::CAIRO PkgConfig::FREETYPE Cups::Cups)
